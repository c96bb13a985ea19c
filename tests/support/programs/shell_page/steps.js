// What a test can have this page do. The policy forbids eval, so every step is written out.
const { invoke, transformCallback, convertFileSrc, metadata } = __SHELL__;
const label = metadata.currentWindow.label;

const listen = (event, handler) =>
  invoke("plugin:event|listen", {
    event,
    target: { kind: "Any" },
    handler: transformCallback(handler),
  });

const outcome = (promise) =>
  promise.then(
    (value) => ({ value }),
    (error) => ({ error: error instanceof Error ? { name: error.name } : error }),
  );

const next = (target, type) => new Promise((done) => target.addEventListener(type, done));

const deliveries = [];
let presses = 0;
addEventListener("mousedown", () => presses++);

const steps = {
  invoke: (command, args) => outcome(invoke(command, args)),
  post: (message) => webkit.messageHandlers.shell.postMessage(message).then(JSON.parse),
  listen: (event) => listen(event, (delivery) => deliveries.push(delivery)),
  unregisterListener: __SHELL__.event.unregisterListener,
  takeDeliveries: () => deliveries.splice(0),
  loaded: () => document.readyState === "complete",
  presses: () => presses,
  paintHandle: (colour) => (document.getElementById("handle").style.background = colour),
  paintAfresh: () => __SHELL__.paintAfresh(),
  store: (value) => localStorage.setItem("key", value),
  stored: () => localStorage.getItem("key"),

  facts: () => ({
    label: labelBeforeFirstScript,
    platform: __SHELL__.os.platform,
    language: navigator.language,
    secure: isSecureContext,
    styled: getComputedStyle(handle).backgroundColor,
    url: location.href,
  }),

  /** The mean time of one command's round trip, in ms; the clock is too coarse for one. */
  async roundTrips(count) {
    const start = performance.now();
    for (let i = 0; i < count; i++) await invoke("echo", { i });
    return (performance.now() - start) / count;
  },

  async stream(messages) {
    const received = [];
    const id = transformCallback((envelope) => received.push(envelope));
    await invoke("stream", { channel: `__CHANNEL__:${id}`, messages });
    return received;
  },

  /** Invokes a command with a new channel as the argument `key`; answers what both brought. */
  async invokeWithChannel(command, args, key) {
    const received = [];
    const id = transformCallback((envelope) => received.push(envelope));
    const settled = await outcome(invoke(command, { ...args, [key]: `__CHANNEL__:${id}` }));
    return { ...settled, received };
  },

  /** The directive that refuses a new element. */
  async violate(tag, properties) {
    const violation = next(document, "securitypolicyviolation");
    document.body.append(Object.assign(document.createElement(tag), properties));
    return (await violation).effectiveDirective;
  },

  loadsImage(path) {
    const image = Object.assign(new Image(), { src: convertFileSrc(path) });
    return Promise.race([next(image, "load"), next(image, "error")]).then((e) => e.type === "load");
  },

  async leave(url) {
    const opened = open(url);
    location.href = url;
    return { opened: opened !== null };
  },

  async openDevice(constraints) {
    const stream = await navigator.mediaDevices.getUserMedia(constraints);
    return stream.getTracks().map((track) => track.kind);
  },

  locate: () =>
    new Promise((done) => navigator.geolocation.getCurrentPosition(done, (e) => done(e.code))),

  /** Reports nothing itself: the new page reports that it is ready. */
  reload: () => new Promise(() => location.reload()),
};

await listen("step", async ({ payload: { window, step, args } }) => {
  if (window === label) await invoke("report", await outcome((async () => steps[step](...args))()));
});
await invoke("report", { value: "ready" });
