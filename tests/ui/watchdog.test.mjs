// The start-up watchdog of the boot document, run as the page runs it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const page = readFileSync(path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../ui/index.html"), "utf8");
const source = page.match(/<script id="plumora-watchdog">([\s\S]*?)<\/script>/)[1];

// A window and document with just what the watchdog touches.
function bootDocument({ booted = false, withRoot = true } = {}) {
  const listeners = {};
  const timers = [];
  const root = { innerHTML: "boot screen" };
  const document = {
    documentElement: { dataset: booted ? { plumoraBooted: "true" } : {} },
    getElementById: (id) => (id === "root" && withRoot ? root : null),
  };
  const window = {
    addEventListener: (type, listener) => { listeners[type] = listener; },
    setTimeout: (task, ms) => timers.push({ task, ms }),
  };
  vm.runInNewContext(source, { window, document });
  return { root, listeners, timers, document };
}

// The text a person reads in the code element.
function shownReason(html) {
  const code = html.match(/<code>([\s\S]*)<\/code>/)[1];
  assert.ok(!code.includes("<"), `markup inside the reason: ${code}`);
  return code.replaceAll("&lt;", "<").replaceAll("&amp;", "&");
}

test("reasons are shown literally, whatever markup they hold", () => {
  const reasons = [
    "Unexpected token '<'",
    "<img src=x onerror=alert(1)>",
    "</code><script>alert(1)</script>",
    "a &lt; b & c",
  ];
  for (const reason of reasons) {
    const world = bootDocument();
    world.listeners.error({ message: reason });
    assert.match(world.root.innerHTML, /앱 화면을 불러오지 못했습니다\./);
    assert.equal(shownReason(world.root.innerHTML), reason);
  }
});

test("unhandled rejections, empty reasons and the start-up timer", () => {
  const cases = [
    [(world) => world.listeners.unhandledrejection({ reason: new Error("<boom>") }), "<boom>"],
    [(world) => world.listeners.unhandledrejection({ reason: "plain" }), "plain"],
    [(world) => world.listeners.unhandledrejection({ reason: undefined }), "frontend-not-started"],
    [(world) => world.listeners.error({ message: "" }), "frontend-not-started"],
    [(world) => world.timers[0].task(), "frontend-start-timeout"],
  ];
  for (const [fire, shown] of cases) {
    const world = bootDocument();
    fire(world);
    assert.equal(shownReason(world.root.innerHTML), shown);
  }
  const world = bootDocument();
  assert.deepEqual(world.timers.map((timer) => timer.ms), [5000]);
});

test("silent once the first picture is on screen, and without a root element", () => {
  const booted = bootDocument({ booted: true });
  booted.listeners.error({ message: "late" });
  booted.timers[0].task();
  assert.equal(booted.root.innerHTML, "boot screen");

  const late = bootDocument();
  late.document.documentElement.dataset.plumoraBooted = "true";
  late.timers[0].task();
  assert.equal(late.root.innerHTML, "boot screen");

  const rootless = bootDocument({ withRoot: false });
  assert.doesNotThrow(() => rootless.listeners.error({ message: "x" }));
});
