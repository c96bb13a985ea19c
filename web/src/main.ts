import { mount } from "svelte";
import { currentLanguage } from "$lib/i18n";
import "$lib/stores/theme";
import App from "./App.svelte";
import "./styles/index.css";

// Screen readers choose their voice by it.
currentLanguage.subscribe((language) => (document.documentElement.lang = language));

mount(App, { target: document.getElementById("app")! });
