// When the next game cannot go on, in the real program, by the labels a person reads:
// a full evening's blocked next game explained player by player and resolved through
// the replacement review; a waiting game edited while another game of its court goes
// on court, saved to the right game; the adjustment inbox; and the keyboard kept inside
// every dialog.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  followedAfter, men, phases, queueCounts, register, textHas, until, watchCourtStatus, women,
} from "./board_steps.mjs";
import { courtSettings, game, player } from "./evening.mjs";
import {
  byName, laptop, launch, newConfigHome, rootText, shot, startDisplay, waitFor, writeStoredEvening,
} from "./harness.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// Starts the program once to make its database, writes the evening into it and starts
// it again on that evening.
async function launchWith(entries) {
  const configHome = newConfigHome();
  const first = await launch({ display: display.display, configHome });
  await first.stop({ keepConfig: true });
  writeStoredEvening(configHome, entries, String(Date.now()));
  return launch({ display: display.display, configHome });
}

// The dialog's entrance animation has ended, so a picture shows it as it stays.
const settled = (page) => page.evaluate(() => Promise.allSettled(document.getAnimations()
  .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
  .map((animation) => animation.finished)));

// Clicks and answers when the click happened, on the page's own clock.
async function clickNoted(page, element) {
  await page.evaluate(() => {
    window.plumoraClickedAt = undefined;
    document.addEventListener("click", () => { window.plumoraClickedAt = Date.now(); }, { capture: true, once: true });
  });
  await element.click();
  return waitFor(() => page.evaluate(() => window.plumoraClickedAt), { what: "the click" });
}

const dialogText = (page) => page.$eval("#region-board-dialog", (region) => region.innerText);

// Presses Tab (or Shift+Tab) many times: the focus never leaves the open dialog, and
// goes round all of its enabled controls.
async function tabStaysIn(page, selector) {
  const controls = `${selector} button:not(:disabled), ${selector} select`;
  const count = await page.$$eval(controls, (all) => all.length);
  for (const shift of [false, true]) {
    const visited = new Set();
    for (let press = 0; press < count * 2 + 1; ++press) {
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      if (shift) await page.keyboard.up("Shift");
      const where = await page.evaluate((selector, controls) => {
        const focused = document.activeElement;
        return {
          inside: Boolean(focused?.closest(selector)),
          at: [...document.querySelectorAll(controls)].indexOf(focused),
          label: focused?.getAttribute("aria-label") ?? focused?.textContent?.slice(0, 40),
        };
      }, selector, controls);
      assert.ok(where.inside, `Tab left the dialog for "${where.label}"`);
      visited.add(where.at);
    }
    assert.equal(visited.size, count, "every control of the dialog is reached");
  }
}

// A press behind an open dialog does nothing: "직접 매칭" behind the backdrop, pressed
// by the pointer and by a script, opens no editor.
async function pressBehindDoesNothing(page) {
  const behind = await page.$('#match-board [data-action="open-direct-editor"]');
  const box = await behind.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await behind.evaluate((button) => button.click());
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.ok(!(await rootText(page)).includes("코트별 참가자를 직접 선택하세요"), "the editor stayed closed");
}

test("a full evening's blocked next game is explained and resolved", { timeout: 600_000 }, async () => {
  const players = [
    ...men.map((name, i) => player(`m${i + 1}`, name, "남")),
    ...women.map((name, i) => player(`w${i + 1}`, name, "여")),
  ].map((p) => ({ ...p, joinedAt: Date.now(), availableSince: Date.now() }));
  const app = await launchWith({
    "plumora-courts-v1": { ...courtSettings([1, 2, 3, 4], "personal"), sessionStartedAt: Date.now() },
    "plumora-players-v1": players,
  });
  try {
    const { main, participant } = app.pages;
    await main.setViewport(laptop);
    await until(async () => /오늘의 참가자\s*16명/.test(await rootText(main)), "sixteen on the roster");
    await (await byName(main, "PLUMORA 운영판으로")).click();
    await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
    await main.select("#dashboard-rounds", "2");
    await waitFor(() => main.$eval("#dashboard-rounds", (select) => select.value === "2"));
    await (await byName(main, "전체 자동 편성")).click();
    await until(async () => (await phases(main)).join() === "READY,READY,READY,READY", "four READY courts");
    assert.deepEqual(await queueCounts(main), ["2", "2", "2", "2"]);
    await (await byName(main, "모든 코트 시작 4")).click();
    await until(async () => (await phases(main)).join() === "PLAYING,PLAYING,PLAYING,PLAYING", "four courts in play");

    // Who plays where, and who waits first behind court 1.
    const courtOf = new Map();
    for (const court of [1, 2, 3, 4]) {
      const names = await main.$$eval(`#region-board-court-${court} .player-name`, (all) => all.map((name) => name.textContent));
      for (const name of names) courtOf.set(name, court);
    }
    const nextOn1 = (await main.$eval("#region-board-court-1 .queue-item .queue-names", (names) => names.textContent)).split(" · ");

    await (await byName(main, "종료", '[aria-label="1번 코트 경기 시간"]')).click();
    await until(textHas(main, "1번 코트 경기를 종료했어요"), "the end-game prompt");
    await (await byName(main, "1번 코트 다음 경기 올리기, 경기는 시작하지 않음")).click();
    await until(textHas(main, "COURT 1 · QUEUE CHECK"), "the queue-resolution prompt");
    // Every waiting player still playing on another court is named, with that court.
    const prompt = await dialogText(main);
    const blocked = nextOn1.filter((name) => courtOf.get(name) !== 1);
    assert.ok(blocked.length > 0, "a full evening's next game holds players still in play");
    for (const name of blocked) {
      assert.ok(prompt.includes(name), `${name} is named`);
      assert.ok(prompt.includes(`${courtOf.get(name)}번 코트에서 경기 중`), `${name}'s court is named`);
    }
    assert.match(prompt, new RegExp(`현재 준비되지 않은 참가자가 ${blocked.length}명 있어요`));
    assert.equal(await main.evaluate(() => document.activeElement?.textContent), "대진 그대로 두기", "the first button has the focus");
    await settled(main);
    await shot(main, "blocked-prompt.png", laptop);
    await tabStaysIn(main, ".dialog-resolution");
    await pressBehindDoesNothing(main);

    let review = await main.$(".dialog-resolution button[data-action='resolution-review']");
    if (!review) {
      // A ready game of this evening may go first instead.
      await (await byName(main, "추천 자동게임 먼저 올리기")).click();
      await until(async () => (await phases(main))[0] === "READY", "court 1 READY");
      console.log("blocked game: a ready game went first");
      return;
    }
    await review.click();
    // Every free player of a full evening waits first on another court; replacing the
    // blocked players with them would only block those courts next. The program says so.
    await until(async () => (await main.$(".dialog-review")) || (await rootText(main)).includes("교체 가능한 참가자가 없어요"),
      "the review or why there is none");
    if (!(await main.$(".dialog-review"))) {
      console.log(`blocked game: no replacement on a full evening (${blocked.length} blocked)`);
      await tabStaysIn(main, "#region-console-alert .dialog");  // the operation alert keeps the keyboard too
      await (await byName(main, "확인")).click();
      await until(async () => !(await rootText(main)).includes("교체 가능한 참가자가 없어요"), "the alert closed");
      // Four latecomers arrive; with them the next game can be completed.
      await (await byName(main, "참가자 등록·관리")).click();
      await until(textHas(main, "참가자 등록"), "the roster screen");
      for (const [name, gender] of [["문지훈", "남"], ["배수민", "여"], ["홍태오", "남"], ["노하린", "여"]]) {
        await register(main, name, gender);
      }
      await (await byName(main, "PLUMORA 운영판으로")).click();
      await until(textHas(main, "오늘의 경기 운영판"), "the dashboard again");
      await (await main.$("#region-board-court-1 [data-action='promote-next-game']")).click();
      await until(textHas(main, "COURT 1 · QUEUE CHECK"), "the prompt again");
      await (await main.$(".dialog-resolution button[data-action='resolution-review']")).click();
      await until(() => main.$(".dialog-review"), "the replacement review");
    }
    const reviewText = await dialogText(main);
    assert.match(reviewText, /COURT 1 · FAIR RECOMMENDATION/);
    assert.match(reviewText, /알고리즘이 가장 적합한 참가자를 먼저 넣었어요/);
    assert.equal(await main.evaluate(() => document.activeElement?.textContent), "원래 대진 유지");
    await settled(main);
    await shot(main, "blocked-review.png", laptop);
    await tabStaysIn(main, ".dialog-review");

    await watchCourtStatus(participant, 1, "준비");
    const clickedAt = await clickNoted(main, await byName(main, "확인하고 READY로 올리기"));
    await until(async () => (await phases(main))[0] === "READY", "court 1 READY");
    const notice = await main.$eval("#region-operations-notice", (region) => region.textContent.trim());
    assert.match(notice, /^1번 코트는 .*READY로 올렸어요\.$/);
    await followedAfter(participant, clickedAt, "court 1 READY after the replacement");
    assert.equal(await main.$$eval('img[src="x"]', (images) => images.length), 0);
  } finally {
    await app.stop();
  }
});

// Two courts: court 1 has ended with two games waiting; court 2 plays. Court 2's first
// waiting game is a direct game short of two players.
function editEvening() {
  const now = Date.now();
  const people = [
    ...["김민준", "이서준", "박도윤", "최예준", "정시우", "강하준", "조주원", "윤지호", "문지훈", "홍태오"]
      .map((name, i) => player(`m${i + 1}`, name, "남")),
    ...["조서연", "윤지우", "장하은", "임수아", "한지민", "오서윤"].map((name, i) => player(`w${i + 1}`, name, "여")),
  ].map((p) => ({ ...p, joinedAt: now - 1_800_000, availableSince: now - 1_800_000 }));
  const byId = new Map(people.map((p) => [p.id, p]));
  const team = (...ids) => ids.map((id) => byId.get(id));
  const ended = game("ended", 1, "playing", team("m1", "m2"), team("m3", "m4"),
    { startedAt: now - 1_200_000, endedAt: now - 60_000, awaitingNextPromotion: true });
  const inPlay = game("in-play", 2, "playing", team("m5", "m6"), team("m7", "m8"), { startedAt: now - 600_000 });
  const short = game("short", 2, "playing", team("m3"), team("m4"),
    { gameType: null, origin: "manual", adjustmentStatus: "needed", adjustmentPlayerNames: [] });
  return {
    "plumora-courts-v1": { ...courtSettings([1, 2], "personal"), sessionStartedAt: now - 3_600_000 },
    "plumora-players-v1": people,
    "plumora-current-match-v1": {
      courtNumbers: [1, 2],
      matches: [ended, inPlay],
      queues: {
        1: [game("first", 1, "playing", team("m9", "m10"), team("m1", "m2")),
          game("second", 1, "playing", team("w1", "w2"), team("w3", "w4"), { gameType: "womens" })],
        2: [short],
      },
    },
  };
}

test("an edited waiting game is saved to the right game, and the inbox fills a game", { timeout: 600_000 }, async () => {
  const app = await launchWith(editEvening());
  try {
    const { main } = app.pages;
    await main.setViewport(laptop);
    await until(textHas(main, "오늘의 경기 운영판"), "the board of the stored evening");

    // The second waiting game of court 1 is edited: 한지민 takes 임수아's place.
    await (await main.$("#region-board-court-1 [data-action='edit-waiting-game'][data-index='1']")).click();
    await until(textHas(main, "EDIT WAITING GAME"), "the waiting-game editor");
    await main.select("#editor-slot-1-3", "w5");
    await waitFor(() => main.$eval("#editor-slot-1-3", (select) => select.value === "w5"), { what: "the pick" });
    // Meanwhile court 1's first game goes on court: the edited game is first now.
    await (await main.$("#region-board-court-1 [data-action='promote-next-game']")).click();
    await until(async () => (await phases(main))[0] === "READY", "court 1 READY");
    await (await byName(main, "수정 저장")).click();
    await until(textHas(main, "COURT 1 · SAVE CHECK"), "the save check");
    const check = await dialogText(main);
    assert.match(check, /1번 코트 1번째 대진/);
    assert.match(check, /조서연 · 윤지우 · 장하은 · 한지민/);
    await settled(main);
    await shot(main, "blocked-save-check.png", laptop);
    await tabStaysIn(main, ".dialog-save-check");
    // Escape goes back to editing, and the focus to the button that opened the check.
    await main.keyboard.press("Escape");
    await until(async () => !(await main.$(".dialog-save-check")), "the check closed");
    await waitFor(() => main.evaluate(() => document.activeElement?.textContent === "수정 저장"), { what: "the focus back on 수정 저장" });
    await (await byName(main, "수정 저장")).click();
    await until(textHas(main, "COURT 1 · SAVE CHECK"), "the save check again");
    await (await byName(main, "확인하고 안전하게 저장")).click();
    await until(textHas(main, "1번 코트 1번째 대기게임을 ID 기준으로 안전하게 수정했어요."), "the safe save");
    const onCourt = await main.$$eval("#region-board-court-1 .player-name", (all) => all.map((name) => name.textContent));
    assert.deepEqual(onCourt, ["문지훈", "홍태오", "김민준", "이서준"], "the game on court keeps its players");
    const waiting = await main.$eval("#region-board-court-1 .queue-item .queue-names", (names) => names.textContent);
    assert.equal(waiting, "조서연 · 윤지우 · 장하은 · 한지민");
    assert.ok((await main.$eval("#region-board-court-1 .queue-item", (item) => item.textContent)).includes("✦ 직접"));

    // The inbox: court 2's direct game misses two players.
    const toggleText = () => main.$eval(".inbox-toggle", (toggle) => toggle.textContent.replace(/\s+/g, " ").trim());
    await until(async () => (await toggleText()) === "⚠ 운영 조정 1", "the inbox toggle");
    await (await main.$(".inbox-toggle")).click();
    await until(textHas(main, "먼저 수정할 대진"), "the inbox panel");
    const inbox = await main.$eval(".inbox-panel", (panel) => panel.innerText);
    assert.match(inbox, /2번 코트 · 1번째/);
    assert.match(inbox, /직접대진 · 2명 공석/);
    assert.match(inbox, /현재: 박도윤 · 최예준/);
    await settled(main);
    await shot(main, "blocked-inbox.png", laptop);
    await (await byName(main, "추천 자동 적용")).click();
    await until(async () => !(await main.$(".inbox")), "the inbox gone");
    assert.match(await rootText(main), /2번 코트 1번째 대진의 빈자리를 .+님으로 자동 보충했어요\./);
  } finally {
    await app.stop();
  }
});
