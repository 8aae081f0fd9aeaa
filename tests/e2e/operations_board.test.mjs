// The evening run from the operations board in the real program, as the operator runs
// it: courts and people in, a full schedule, every court started, a game ended and the
// next one promoted, the promotion undone, and a direct game made by hand; the
// participant window follows every step.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  buttonWithText, followedAfter, phases, queueCounts, sixteenOnFourCourts, textHas, until, watchBoard, watchCourtStatus,
} from "./board_steps.mjs";
import {
  byName, hallTv, laptop, lastClickSplit, launch, median, newConfigHome, rootText, shot, startDisplay, timedClick, waitFor,
} from "./harness.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// A timed click, and where its time went: to the host's message, and applying it.
// `clickedAt` is when the click happened, on the clock the participant page shares.
const splits = [];
let clickedAt = 0;
async function timedStep(page, element) {
  const took = await timedClick(page, element);
  const split = await lastClickSplit(page);
  clickedAt = split.at;
  if (split.toArrival !== undefined) splits.push(split);
  return took;
}

test("an evening run from the operations board", { timeout: 600_000 }, async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { main, participant } = app.pages;
    const dialogs = [];
    main.on("dialog", async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.accept();
    });
    await main.setViewport(laptop);
    await sixteenOnFourCourts(main);

    // The dashboard: two waiting rounds planned at once.
    await main.select("#dashboard-rounds", "2");
    await waitFor(() => main.$eval("#dashboard-rounds", (select) => select.value === "2"));
    await main.evaluate(() => {
      window.plumoraSawBusy = false;
      new MutationObserver(() => {
        if ([...document.querySelectorAll("button")].some((button) => button.textContent.trim() === "계산 중...")) {
          window.plumoraSawBusy = true;
        }
      }).observe(document.getElementById("root"), { subtree: true, childList: true, characterData: true });
    });
    const clicks = [];
    await watchBoard(participant, "#court-card-4 .court-card-current", /현재 경기\s*\S*복식/);
    clicks.push(await timedStep(main, await byName(main, "전체 자동 편성")));
    await until(async () => (await phases(main)).join() === "READY,READY,READY,READY", "four READY courts");
    assert.equal(await main.evaluate(() => window.plumoraSawBusy), true, "the busy label showed while it computed");
    assert.deepEqual(await queueCounts(main), ["2", "2", "2", "2"]);
    const readyNames = await main.$$eval("#region-board-court-1 .player-name", (names) => names.map((name) => name.textContent));
    await followedAfter(participant, clickedAt, "the four READY courts");
    const boardText = await rootText(participant);
    assert.ok(readyNames.every((name) => boardText.includes(name)), "court 1's players on the participant board");
    await until(textHas(main, "전체 코트 시작 4"), "four startable courts");
    await shot(main, "operations-dashboard.png", laptop, ".frame-top");
    await shot(main, "operations-board-4-courts.png", hallTv, "#match-board");
    await main.setViewport(laptop);

    // Every court starts; the clocks run on both windows.
    await watchCourtStatus(participant, 4, "경기 중");
    clicks.push(await timedStep(main, await byName(main, "모든 코트 시작 4")));
    await until(async () => (await phases(main)).join() === "PLAYING,PLAYING,PLAYING,PLAYING", "four courts in play");
    await followedAfter(participant, clickedAt, "the courts in play");
    const elapsed = () => main.$eval('[aria-label="1번 코트 경기 시간"] .phase-time:last-of-type strong', (time) => time.textContent);
    const first = await elapsed();
    await waitFor(async () => (await elapsed()) !== first, { timeoutMs: 8000, what: "the operator clock to run" });
    const boardElapsed = () => participant.$eval("#court-card-1 .court-card-elapsed", (time) => time.textContent);
    const shown = await boardElapsed();
    await waitFor(async () => (await boardElapsed()) !== shown, { timeoutMs: 8000, what: "the participant clock to run" });

    // Courts 2 to 4 end and stay ended (the prompt's "종료만 하기", and Escape once), so
    // the players of court 1's next game are no longer on another court.
    for (const court of [2, 3, 4]) {
      await (await byName(main, "종료", `[aria-label="${court}번 코트 경기 시간"]`)).click();
      await until(textHas(main, `${court}번 코트 경기를 종료했어요`), `court ${court}'s end-game prompt`);
      if (court === 3) await main.keyboard.press("Escape");
      else await (await byName(main, "종료만 하기")).click();
      await until(textHas(main, `${court}번 코트는 경기 종료 상태로 유지했어요.`), `court ${court} kept ended`);
    }
    assert.deepEqual(await phases(main), ["PLAYING", "DONE", "DONE", "DONE"]);

    // Court 1 ends; the prompt asks, and the next game goes on court READY.
    await watchCourtStatus(participant, 1, "종료");
    clicks.push(await timedStep(main, await byName(main, "종료", '[aria-label="1번 코트 경기 시간"]')));
    await until(textHas(main, "1번 코트 경기를 종료했어요"), "the end-game prompt");
    assert.equal(await main.evaluate(() => document.activeElement?.getAttribute("aria-label")),
      "1번 코트 다음 경기 올리기, 경기는 시작하지 않음", "the prompt's promote button has the focus");
    await followedAfter(participant, clickedAt, "the ended court");
    await shot(main, "operations-end-game-prompt.png", laptop);
    await watchCourtStatus(participant, 1, "준비");
    clicks.push(await timedStep(main, await byName(main, "1번 코트 다음 경기 올리기, 경기는 시작하지 않음")));
    await until(async () => (await phases(main))[0] === "READY", "court 1 READY again");
    await followedAfter(participant, clickedAt, "the promoted game");
    assert.deepEqual(await queueCounts(main), ["1", "2", "2", "2"]);

    // Undo: court 1 is back as it was, ended with its two waiting games.
    await watchCourtStatus(participant, 1, "종료");
    clicks.push(await timedStep(main, await byName(main, "실행 취소")));
    await until(async () => (await phases(main))[0] === "DONE", "court 1 ended again");
    assert.deepEqual(await queueCounts(main), ["2", "2", "2", "2"]);
    await until(textHas(main, "'다음 경기 올리기' 작업을 되돌렸어요."), "the undo notice");
    await followedAfter(participant, clickedAt, "the undone promotion");

    // A direct game built by hand, saved as a waiting game of court 1.
    await (await byName(main, "직접 매칭")).click();
    await until(textHas(main, "코트별 참가자를 직접 선택하세요"), "the direct-game editor");
    // Court 1's four are free again (their game ended); they are found by name. Someone
    // still in play would first be asked about, by the system's own question.
    for (const name of readyNames) {
      const box = await main.$("#editor-search-1");
      await box.click();
      await box.type(name);
      const result = await until(() => main.evaluateHandle((name) =>
        [...document.querySelectorAll("#region-editor-court-1 .editor-result")]
          .find((row) => row.querySelector(".result-name").textContent === name) ?? null, name)
        .then((handle) => handle.asElement()), `${name} among the results`);
      await result.click();
      await waitFor(() => main.$eval("#editor-search-1", (input) => input.value === ""), { what: `${name} picked` });
    }
    await until(async () => Boolean(await main.$("#region-editor-court-1 .editor-count.is-valid")), "four picked");
    await shot(main, "operations-direct-editor.png", laptop, "#region-board-editor");
    await watchBoard(participant, "#court-card-1 .court-card-later", /이후 대기순서\s*2/);
    clicks.push(await timedStep(main, await byName(main, "대기게임으로 추가")));
    await until(async () => (await main.$eval("#region-board-court-1", (court) => court.textContent)).includes("✦ 직접"), "the direct mark");
    assert.deepEqual(await queueCounts(main), ["3", "2", "2", "2"]);
    await followedAfter(participant, clickedAt, "the third waiting game of court 1");
    console.log(`operations board: click to morphed page, median ${median(clicks).toFixed(1)} ms over ${clicks.length}` +
      ` (click to the host's message ${median(splits.map((split) => split.toArrival)).toFixed(1)} ms,` +
      ` applying it ${median(splits.map((split) => split.apply)).toFixed(1)} ms)`);
    assert.equal(await main.$$eval('img[src="x"]', (images) => images.length), 0);
    assert.deepEqual(dialogs, []);
  } finally {
    await app.stop();
  }
});
