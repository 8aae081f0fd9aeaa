import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launch, newConfigHome, rootText, startDisplay, waitFor } from "./harness.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

test("SIGTERM quits the program like closing its windows, with status 0", async () => {
  const app = await launch({ display: display.display, configHome: newConfigHome() });
  try {
    await waitFor(async () => (await rootText(app.pages.participant)).includes("아직 코트를 준비하고 있어요"), { what: "the no-courts state" });
    app.child.kill("SIGTERM");
    const ended = await Promise.race([app.exited, new Promise((resolve) => setTimeout(() => resolve(null), 10_000))]);
    assert.deepEqual(ended, { code: 0, signal: null });
  } finally {
    await app.stop();
  }
});
