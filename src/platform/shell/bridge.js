// The page's side of the bridge; docs/bridge.md is its contract. The shell calls this function in
// the top frame of its own pages, before any of their scripts.
function installBridge(label) {
  "use strict";

  const transport = window.webkit.messageHandlers.shell;
  const callbacks = new Map();
  const callbackOfListener = new Map();
  // A random start keeps a command that outlives its page from calling into the next one.
  let lastCallbackId = crypto.getRandomValues(new Uint32Array(1))[0] >>> 1;

  function settle(text) {
    const reply = JSON.parse(text);
    if (!reply.ok) throw reply.error;
    return reply.value;
  }

  // Not an async function: one promise per call, and no closure but for a listener.
  function invoke(cmd, args = {}) {
    let sent;
    try {
      sent = transport.postMessage(JSON.stringify({ cmd, args }));
    } catch (error) {
      return Promise.reject(error);
    }
    if (cmd !== "plugin:event|listen") return sent.then(settle);
    return sent.then((text) => {
      const id = settle(text);
      callbackOfListener.set(id, args.handler);
      return id;
    });
  }

  function transformCallback(fn, once = false) {
    const id = ++lastCallbackId;
    callbacks.set(id, (value) => {
      if (once) unregisterCallback(id);
      fn(value);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, value) {
    callbacks.get(id)?.(value);
  }

  function unregisterListener(_event, eventId) {
    unregisterCallback(callbackOfListener.get(eventId));
    callbackOfListener.delete(eventId);
  }

  function convertFileSrc(path, protocol = "asset") {
    return `${protocol}://localhost/${encodeURIComponent(path)}`;
  }

  // For a page that makes painted pixels see-through again: docs/bridge.md says when.
  function paintAfresh() {
    window.webkit.messageHandlers.paint.postMessage(null);
  }

  document.addEventListener("mousedown", (press) => {
    if (press.button !== 0 || !press.target.hasAttribute?.("data-shell-drag-region")) return;
    // Or the drag would select text.
    press.preventDefault();
    const action = press.detail === 2 ? "internal_toggle_maximize" : "start_dragging";
    invoke(`plugin:window|${action}`).catch(console.error);
  });

  Object.defineProperty(window, "__SHELL__", {
    value: {
      invoke,
      transformCallback,
      unregisterCallback,
      convertFileSrc,
      paintAfresh,
      event: { unregisterListener },
      metadata: { currentWindow: { label } },
      os: { platform: "linux" },
      __event: runCallback,
      __callback: runCallback,
    },
  });
}
