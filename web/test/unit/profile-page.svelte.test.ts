import { flushSync, mount, unmount } from "svelte";
import { expect, onTestFinished, test, vi } from "vitest";
import Profile from "../../src/pages/profile/Profile.svelte";
import { connectFakeBackend } from "./support";

test("created while signed out, the page shows its signed-out form and asks for nothing", () => {
  const { backend } = connectFakeBackend();
  const instance = mount(Profile, {
    target: document.body,
    props: { email: "", isLoggedIn: false, onLogout: vi.fn() },
  });
  onTestFinished(() => unmount(instance));
  flushSync();

  const texts = [...document.querySelectorAll("p, span, div")].map((node) =>
    node.children.length === 0 ? node.textContent?.trim() : undefined,
  );
  expect(texts).toEqual(expect.arrayContaining(["U", "Not signed in", "Free"]));
  expect(texts).not.toContain("Today");
  expect(document.querySelector<HTMLButtonElement>("#profile-logout")!.disabled).toBe(true);
  expect(backend.calls).toEqual([]);
});
