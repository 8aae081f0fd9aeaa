// The participant window on a real X server with two monitors (Xvfb's screen cut into
// RandR monitors): it goes fullscreen onto the players' monitor when that is
// connected, comes back as a normal window when it goes away, "다시 배치" places it
// again, and the operator's window keeps the focus throughout.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, test } from "node:test";
import { byName, hallTv, launch, newConfigHome, readStoredText, shot, startDisplay, waitFor } from "./harness.mjs";

let display;
before(async () => {
  display = await startDisplay({ size: "3840x1080", keepState: true });
  // The operator's laptop takes the left half of the X screen; the TV comes later.
  xrandr("--setmonitor", "LAPTOP", "1920/508x1080/286+0+0", "screen");
});
after(() => display?.stop());

function xrandr(...args) {
  execFileSync("xrandr", args, { env: { ...process.env, DISPLAY: display.display } });
}

const placementMessage = (main) => main.$eval(".desktop-display-status-message", (element) => element.textContent);
const fullscreenLabel = (participant) => participant.$eval(".board-fullscreen", (element) => element.textContent);
const windowPlace = (page) => page.evaluate(() => ({ x: window.screenX, y: window.screenY }));
const hasFocus = (page) => page.evaluate(() => document.hasFocus());

const kConnect = "외장 모니터를 연결하면 참가자 화면이 자동으로 이동합니다.";
const kOnTv = "TV에 참가자 화면을 전체화면으로 배치했습니다.";
const kPutBack = "외장 모니터 연결이 해제되어 참가자 화면을 일반 창으로 복구했습니다.";

test("the participant window follows the players' monitor without taking the operator's focus", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { main, participant } = app.pages;
    await waitFor(async () => (await placementMessage(main)) === kConnect, { what: "the one-monitor status" });
    // The operator is typing in the setup wizard.
    await main.waitForSelector("#setup-count");
    await main.focus("#setup-count");
    assert.equal(await hasFocus(main), true, "the operator window has the focus");

    const connectedAt = Date.now();
    xrandr("--setmonitor", "TV", "1920/508x1080/286+1920+0", "none");
    await waitFor(async () => (await placementMessage(main)) === kOnTv, { timeoutMs: 15_000, what: "the placement on the TV" });
    console.log(`monitor connected to the window placed: ${Date.now() - connectedAt} ms`);
    assert.equal(await main.$eval(".desktop-display-status", (element) => element.className), "desktop-display-status desktop-display-status-external");
    const onTv = await windowPlace(participant);
    assert.ok(onTv.x >= 1920, `the participant window is on the TV: ${JSON.stringify(onTv)}`);
    await waitFor(async () => (await fullscreenLabel(participant)) === "전체화면 종료", { what: "the window in fullscreen" });
    await waitFor(async () => (readStoredText(configHome, "plumora-desktop-display-v1") ?? "").includes("TV:1920:0:1920:1080:1"), { what: "the placement memory" });
    assert.equal(await hasFocus(main), true, "the operator window kept the focus");
    assert.equal(await hasFocus(participant), false, "the participant window did not take it");
    assert.equal(await main.evaluate(() => document.activeElement?.id), "setup-count");
    await shot(main, "placement-external-operator.png", hallTv);
    await shot(participant, "placement-external-participant.png");

    const unpluggedAt = Date.now();
    xrandr("--delmonitor", "TV");
    await waitFor(async () => (await placementMessage(main)) === kPutBack, { timeoutMs: 15_000, what: "the window put back" });
    console.log(`monitor unplugged to the window put back: ${Date.now() - unpluggedAt} ms`);
    const back = await windowPlace(participant);
    assert.ok(back.x < 1920, `the participant window is on the laptop: ${JSON.stringify(back)}`);
    await waitFor(async () => (await fullscreenLabel(participant)) === "전체화면", { what: "the window out of fullscreen" });
    await waitFor(() => readStoredText(configHome, "plumora-desktop-display-v1") === undefined, { what: "the placement memory removed" });
    assert.equal(await hasFocus(main), true, "the operator window kept the focus");
    await shot(main, "placement-put-back-operator.png");

    // "다시 배치" looks again at once: one monitor, nothing remembered.
    await (await byName(main, "다시 배치")).click();
    await waitFor(async () => (await placementMessage(main)) === kConnect, { what: "the status after 다시 배치" });
  } finally {
    await app.stop();
  }
});
