import { mount } from "svelte";
import "$lib/stores/theme";
import App from "./App.svelte";
import "./styles/index.css";

mount(App, { target: document.getElementById("app")! });
