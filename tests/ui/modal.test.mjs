// Where Tab goes inside an open modal dialog, bundled from the page runtime.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";
import { build } from "esbuild";

const runtime = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../ui/runtime");
const bundled = await build({
  stdin: { contents: 'export { nextFocusIndex } from "./modal";', resolveDir: runtime, loader: "ts" },
  bundle: true,
  write: false,
  format: "iife",
  globalName: "modal",
  logLevel: "silent",
});
const context = {};
vm.runInNewContext(`${bundled.outputFiles[0].text}; this.nextFocusIndex = modal.nextFocusIndex;`, context);
const { nextFocusIndex } = context;

test("Tab goes round the dialog's controls and never leaves them", () => {
  const cases = [
    // count, current, backwards, next
    [3, 0, false, 1],
    [3, 2, false, 0],
    [3, 0, true, 2],
    [3, 1, true, 0],
    [1, 0, false, 0],
    [1, 0, true, 0],
    [3, -1, false, 0],
    [3, -1, true, 2],
    [0, -1, false, -1],
  ];
  for (const [count, current, backwards, next] of cases) {
    assert.equal(nextFocusIndex(count, current, backwards), next, `${count} controls, from ${current}, backwards ${backwards}`);
  }
});

test("a long walk in either direction visits every control and stays inside", () => {
  for (const backwards of [false, true]) {
    const seen = new Set();
    let at = -1;
    for (let step = 0; step < 20; ++step) {
      at = nextFocusIndex(5, at, backwards);
      assert.ok(at >= 0 && at < 5);
      seen.add(at);
    }
    assert.equal(seen.size, 5);
  }
});
