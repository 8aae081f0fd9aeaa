// The operator window's navigation capture, bundled from the page runtime and run
// against a document with just what it touches.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";
import { build } from "esbuild";

const runtime = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../ui/runtime");
const bundled = await build({
  stdin: { contents: 'export { captureNavigation } from "./navigation";', resolveDir: runtime, loader: "ts" },
  bundle: true,
  write: false,
  format: "iife",
  globalName: "navigation",
  logLevel: "silent",
});
const source = bundled.outputFiles[0].text;

const pageAddress = "plumora://app/index.html?mode=offline";

// A click on a link inside the capture container; answers what the capture did to it.
function clickLink(href) {
  const listeners = [];
  const intents = [];
  const container = { dataset: { navCapture: "/display /simulation /statistics /" } };
  const link = { getAttribute: () => href, closest: (selector) => (selector === "[data-nav-capture]" ? container : null) };
  const target = { closest: (selector) => (selector === "a[href]" ? link : null) };
  class Element {}
  Object.setPrototypeOf(target, Element.prototype);
  const context = {
    Element,
    URL,
    window: { location: { href: pageAddress } },
    document: { addEventListener: (type, listener, capture) => listeners.push({ type, listener, capture }) },
  };
  vm.runInNewContext(`${source}; navigation.captureNavigation(host);`, {
    ...context,
    host: { intent: (action, args) => intents.push([action, JSON.parse(args)]) },
  });
  const event = {
    target,
    cancelled: false,
    stopped: false,
    preventDefault() { this.cancelled = true; },
    stopPropagation() { this.stopped = true; },
  };
  assert.equal(listeners.length, 1);
  assert.equal(listeners[0].capture, true, "the capture phase sees the click first");
  listeners[0].listener(event);
  return { cancelled: event.cancelled, stopped: event.stopped, intents };
}

test("only the display link is kept from travelling further", () => {
  const cases = [
    ["/display?sessionId=s1&mode=offline", { cancelled: true, stopped: true, path: "/display" }],
    ["/statistics?mode=offline", { cancelled: true, stopped: false, path: "/statistics" }],
    ["/simulation", { cancelled: true, stopped: false, path: "/simulation" }],
    ["/", { cancelled: true, stopped: false, path: "/" }],
  ];
  for (const [href, expected] of cases) {
    const seen = clickLink(href);
    assert.equal(seen.cancelled, expected.cancelled, href);
    assert.equal(seen.stopped, expected.stopped, href);
    assert.deepEqual(seen.intents, [["navigate", { path: expected.path }]], href);
  }
});

test("other links are left alone", () => {
  for (const href of ["https://example.com/", "/elsewhere", "https://other.example/"]) {
    assert.deepEqual(clickLink(href), { cancelled: false, stopped: false, intents: [] }, href);
  }
});
