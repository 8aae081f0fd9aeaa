// Every screen of both windows on a laptop and on the hall's TV, with a full evening of
// twenty courts and the longest names a club has: a picture of each, and nothing that
// scrolls sideways, cuts a line of text or draws one control over another. A highlighted
// court card under the reduced-motion preference changes its border and shadow only.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { textHas, until } from "./board_steps.mjs";
import { courtSettings, game, player } from "./evening.mjs";
import { byName, hallTv, laptop, launch, newConfigHome, rootText, shot, startDisplay, waitFor, writeStoredEvening } from "./harness.mjs";
import { layoutFaults } from "./layout.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// Five-syllable names, all different: a two-syllable family name and three more.
const families = ["남궁", "제갈", "선우", "황보", "독고", "사공", "서문", "동방"];
const given = ["민서윤", "하은솔", "지우빈", "서연아", "도윤호", "예린희", "시우진", "채원경", "태오린", "다온별", "이든결", "나래슬", "한결음"];
const longName = (index) => `${families[index % families.length]}${given[Math.floor(index / families.length) % given.length]}`;

// Twenty courts on an evening begun yesterday: games being played, called and ended;
// two ended courts whose next game waits for someone still playing elsewhere; a direct
// reservation, a direct game short of two players and a game filled up by the program;
// a called game that holds someone resting; court 20 free.
function fullEvening() {
  const now = Date.now();
  let serial = 0;
  const person = (gender) => {
    const id = `p${++serial}`;
    return { ...player(id, longName(serial), gender, "SABCDE"[serial % 6]), joinedAt: now - 7_200_000, availableSince: now - 3_600_000 };
  };
  const courts = Array.from({ length: 20 }, (_, i) => i + 1);
  const onCourt = new Map(courts.slice(0, 19).map((court) => [court, [person("남"), person("여"), person("남"), person("여")]]));
  const freeMen = Array.from({ length: 20 }, () => person("남"));
  const freeWomen = Array.from({ length: 8 }, () => person("여"));
  const phaseOf = (court) => (court <= 2 ? "done" : court <= 4 ? "playing" : court <= 7 ? "ready" : ["playing", "ready", "done"][court % 3]);
  const times = { ready: {}, playing: { startedAt: now - 600_000 }, done: { startedAt: now - 1_500_000, endedAt: now - 60_000, awaitingNextPromotion: true } };
  const matches = [...onCourt].map(([court, [m1, w1, m2, w2]]) =>
    game(`g${court}`, court, "playing", [m1, w1], [m2, w2], { gameType: "mixed", ...times[phaseOf(court)] }));
  matches.push(game("free", 20, "waiting", [], [], { gameType: null }));
  const [m3, w3] = onCourt.get(3);
  const [m4] = onCourt.get(4);
  // Waiting games of the other courts: the players of the next court along.
  const generic = (court, index) => {
    const [a, b, c, d] = onCourt.get(((court + index) % 19) + 1);
    return game(`w${court}-${index}`, court, "playing", [a, b], [c, d], { gameType: "mixed" });
  };
  const queues = Object.fromEntries(courts.map((court) => [court, court === 20 ? [] : [generic(court, 1), generic(court, 2)]]));
  queues[1][0] = game("blocked-women", 1, "playing", [w3, freeWomen[4]], [freeWomen[5], freeWomen[6]], { gameType: "womens" });
  queues[2][0] = game("blocked-men", 2, "playing", [m4, freeMen[0]], [freeMen[1], freeMen[2]], { gameType: "mens" });
  queues[5][0] = game("reserved", 5, "playing", [freeWomen[0], freeWomen[1]], [freeWomen[2], freeWomen[3]], { gameType: "womens", origin: "manual" });
  queues[6][0] = game("short", 6, "playing", [onCourt.get(9)[0]], [onCourt.get(9)[2]],
    { gameType: null, origin: "manual", adjustmentStatus: "needed", adjustmentPlayerNames: [] });
  queues[7][1] = { ...queues[7][1], adjustmentStatus: "auto-filled", adjustmentPlayerNames: [onCourt.get(10)[1].name] };
  // Someone called to court 7 is resting, and one of the free men has gone home.
  onCourt.get(7)[1].status = "resting";
  freeMen[19].status = "left";
  return {
    "plumora-courts-v1": { ...courtSettings(courts, "collect"), sessionStartedAt: now - 86_400_000 },
    "plumora-players-v1": [...[...onCourt.values()].flat(), ...freeMen, ...freeWomen],
    "plumora-current-match-v1": { courtNumbers: courts, matches, queues },
  };
}

// The regions that never scroll sideways, and what is measured on every screen.
const noSideScroll = [
  "html", "body", ".desktop-navigation > [data-region]", ".frame-main", ".frame-view", ".frame-sidebar", ".frame-top", "#match-board", ".court-row", ".court-column",
  ".board-card", ".court-queue", ".dialog", ".editor-panel", ".inbox-panel", ".roster", ".stats-screen", ".sim-screen",
  ".setup-screen", ".participant-board", ".court-card",
];

// Every flex and grid container in scope: its children must not cover one another.
function rowsIn(page, scope) {
  return page.evaluate((scope) => {
    let serial = 0;
    const rows = [];
    for (const element of document.querySelectorAll(`${scope}, ${scope} *`)) {
      if (!/flex|grid/.test(getComputedStyle(element).display) || element.children.length < 2) continue;
      element.dataset.layoutRow = String(++serial);
      rows.push(`[data-layout-row="${serial}"]`);
    }
    return rows;
  }, scope);
}

const settled = (page) => page.evaluate(() => Promise.allSettled(document.getAnimations()
  .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
  .map((animation) => animation.finished)));
const frames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

const faults = [];
// Pictures of the screen at both sizes (`selector` scrolled to the top when given),
// and what is wrong in `scope` at each.
async function look(page, name, { scope = "#root", selector } = {}) {
  for (const [size, viewport] of [["laptop", laptop], ["hall-tv", hallTv]]) {
    await page.setViewport(viewport);
    await frames(page);
    await settled(page);
    await shot(page, `look-${name}-${size}.png`, undefined, selector);
    const found = await layoutFaults(page, { scope, noSideScroll, rows: await rowsIn(page, scope) });
    for (const [kind, list] of Object.entries(found)) {
      for (const fault of list) faults.push(`${name} at ${size}: ${kind}: ${fault}`);
    }
  }
  await page.setViewport(laptop);
}

// The page notes the computed look of `selector`'s element and everything in it,
// property by property (nothing for an element not drawn), and what runs on it: at
// once, and again the moment the element is highlighted. The highlight lasts under a
// second, less than a round trip of the test on a busy machine.
function watchHighlight(page, selector) {
  return page.evaluate((selector) => {
    const lookOf = (root) => ({
      styles: [root, ...root.querySelectorAll("*")].map((element) => {
        const style = getComputedStyle(element);
        if (style.display === "none") return null;
        return Object.fromEntries([...style].map((property) => [property, style.getPropertyValue(property)]));
      }),
      running: root.getAnimations({ subtree: true }).map((animation) => animation.animationName ?? `transition of ${animation.transitionProperty}`),
      mascotShown: [...root.querySelectorAll("img")].some((image) => image.getClientRects().length > 0 && getComputedStyle(image).visibility !== "hidden"),
    });
    window.plumoraHighlight = { plain: lookOf(document.querySelector(selector)) };
    const observer = new MutationObserver(() => {
      const card = document.querySelector(selector);
      if (!card?.classList.contains("is-highlighted")) return;
      observer.disconnect();
      window.plumoraHighlight.lit = lookOf(card);
    });
    observer.observe(document.getElementById("root"), { subtree: true, childList: true, attributes: true });
  }, selector);
}

// What changed between two looks, leaving out the border and the shadow.
function changedBeyondBorderAndShadow(before, after) {
  const changed = new Set();
  before.forEach((properties, index) => {
    if (!properties && !after[index]) return;
    if (!properties || !after[index]) return changed.add(`element ${index} ${properties ? "hidden" : "shown"}`);
    for (const [property, value] of Object.entries(properties)) {
      if (/^border|^box-shadow$/.test(property)) continue;
      if (after[index]?.[property] !== value) changed.add(`${property}: ${value} → ${after[index]?.[property]}`);
    }
  });
  return [...changed];
}

// Highlights a court card under the reduced-motion preference: only its border and its
// shadow change, the mascot is hidden and nothing moves.
async function highlightStill(page, selector, press) {
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await waitFor(() => page.evaluate(() => matchMedia("(prefers-reduced-motion: reduce)").matches), { what: "the reduced-motion preference" });
  await waitFor(() => page.$eval(selector, (card) => !card.classList.contains("is-highlighted")), { what: "no highlight", timeoutMs: 5000 });
  await watchHighlight(page, selector);
  await press();
  const { plain, lit } = await waitFor(async () => {
    const noted = await page.evaluate(() => window.plumoraHighlight);
    return noted.lit ? noted : undefined;
  }, { what: "the highlight" });
  return { changed: changedBeyondBorderAndShadow(plain.styles, lit.styles), running: lit.running, mascotShown: lit.mascotShown };
}

test("every screen looks whole on a laptop and on the hall's TV", { timeout: 900_000 }, async () => {
  const configHome = newConfigHome();
  const first = await launch({ display: display.display, configHome });
  await first.stop({ keepConfig: true });
  writeStoredEvening(configHome, fullEvening(), String(Date.now()));
  const app = await launch({ display: display.display, configHome });
  try {
    const { main, participant } = app.pages;
    await main.setViewport(laptop);

    await until(textHas(main, "이전 운영 상태가 남아 있어요"), "the previous-evening dialog");
    await look(main, "previous-evening", { scope: ".dialog-prompt" });
    await (await byName(main, "이전 운영 계속하기")).click();
    await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
    await until(async () => (await main.$$(".board-card")).length === 20, "twenty court cards");
    await look(main, "operations");
    await look(main, "match-board", { selector: "#match-board" });

    // Pins: a court and a player of another court.
    await (await main.$("#region-board-court-5 [data-action='toggle-court-pin']")).click();
    await until(textHas(main, "5번 코트의 네 선수를 모두 고정했어요."), "court 5 pinned");
    await (await main.$("#region-board-court-6 [data-action='toggle-player-pin']")).click();
    await until(textHas(main, "선수를 이 자리와 팀에 고정했어요."), "a player pinned");
    await look(main, "pins", { selector: ".pin-guide" });

    // The highlighted card, moving and still.
    await main.$eval("#region-board-court-3", (column) => column.scrollIntoView({ block: "center" }));
    await main.click("#court-title-3");
    await shot(main, "look-highlighted-laptop.png");
    await main.$eval("#region-board-court-4", (column) => column.scrollIntoView({ block: "center" }));
    const still = await highlightStill(main, "#region-board-court-4 .board-card", () => main.click("#court-title-4"));
    await shot(main, "look-highlighted-reduced-motion-laptop.png");
    assert.deepEqual(still.changed, [], "a highlighted card under reduced motion changes more than its border and shadow");
    assert.deepEqual(still.running, [], "something moves under reduced motion");
    assert.equal(still.mascotShown, false, "the corner mascot shows under reduced motion");
    await main.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);

    // The direct-game editor.
    await (await byName(main, "직접 매칭")).click();
    await until(textHas(main, "코트별 참가자를 직접 선택하세요"), "the direct-game editor");
    await look(main, "direct-editor", { selector: ".editor-panel" });
    await (await byName(main, "취소", ".editor-panel")).click();
    await until(async () => !(await main.$(".editor-panel")), "the editor closed");

    // The blocked next games: the prompt, and the review of replacements.
    await (await main.$("#region-board-court-1 [data-action='promote-next-game']")).click();
    await until(textHas(main, "COURT 1 · QUEUE CHECK"), "the queue-resolution prompt");
    await look(main, "queue-resolution", { scope: "#region-board-dialog" });
    await (await byName(main, "대진 그대로 두기")).click();
    await until(async () => !(await main.$(".dialog-resolution")), "the prompt closed");
    await (await main.$("#region-board-court-2 [data-action='promote-next-game']")).click();
    await until(textHas(main, "COURT 2 · QUEUE CHECK"), "the second prompt");
    await (await main.$(".dialog-resolution button[data-action='resolution-review']")).click();
    await until(() => main.$(".dialog-review"), "the replacement review");
    await look(main, "replacement-review", { scope: "#region-board-dialog" });
    await (await byName(main, "원래 대진 유지")).click();
    await until(async () => !(await main.$(".dialog-review")), "the review closed");

    // The operation alert: court 7's READY game holds someone resting.
    await (await byName(main, "시작", '[aria-label="7번 코트 경기 시간"]')).click();
    await until(textHas(main, "이 코트는 아직 시작할 수 없어요"), "the operation alert");
    await look(main, "alert", { scope: "#region-console-alert" });
    await (await byName(main, "확인", "#region-console-alert")).click();
    await until(async () => !(await main.$(".dialog-alert")), "the alert closed");

    // The save check of an edited waiting game.
    await (await main.$("#region-board-court-9 [data-action='edit-waiting-game'][data-index='1']")).click();
    await until(textHas(main, "EDIT WAITING GAME"), "the waiting-game editor");
    const slot = "#editor-slot-9-0";
    const other = await main.$eval(slot, (select) => [...select.options].find((option) => option.value && !option.selected && !option.disabled)?.value);
    await main.select(slot, other);
    await (await byName(main, "수정 저장")).click();
    await until(() => main.$(".dialog-save-check"), "the save check");
    await look(main, "save-check", { scope: "#region-board-dialog" });
    await main.keyboard.press("Escape");
    await until(async () => !(await main.$(".dialog-save-check")), "the check closed");
    await (await byName(main, "취소", ".editor-panel")).click();

    // The adjustment inbox.
    await (await main.$(".inbox-toggle")).click();
    await until(textHas(main, "먼저 수정할 대진"), "the inbox panel");
    await look(main, "inbox", { scope: ".inbox" });
    await (await main.$(".inbox-toggle")).click();

    // The end-game prompt, then the undo notice it leaves.
    await (await byName(main, "종료", '[aria-label="12번 코트 경기 시간"]')).click();
    await until(textHas(main, "12번 코트 경기를 종료했어요"), "the end-game prompt");
    await look(main, "end-game", { scope: "#region-board-dialog" });
    await (await byName(main, "종료만 하기")).click();
    await until(async () => !(await rootText(main)).includes("12번 코트 경기를 종료했어요"), "the prompt closed");
    await look(main, "after-end-game", { selector: "#region-board-court-12" });

    // The roster and the shuttle check-in of a newcomer.
    await (await byName(main, "참가자 등록·관리")).click();
    await until(textHas(main, "참가자 등록"), "the roster");
    await look(main, "roster");
    await look(main, "roster-groups", { selector: ".grade-group" });
    const box = await main.$("#roster-name");
    await box.click();
    await box.type("을지문덕한");
    await waitFor(() => main.$eval("#roster-name", (input) => input.value === "을지문덕한"), { what: "the typed name" });
    await (await byName(main, "W 여자")).click();
    await (await byName(main, "B조")).click();
    await (await byName(main, "+ 참가 명단에 들어가기")).click();
    await until(textHas(main, "입장 전 셔틀콕을 확인해 주세요"), "the shuttle check-in");
    await look(main, "checkin", { scope: "#region-console-checkin" });
    await (await byName(main, "나중에 제출", "#region-console-checkin")).click();
    await until(async () => !(await main.$(".dialog-checkin")), "the check-in closed");

    // The setup wizard, changing the courts and going back unchanged.
    await (await byName(main, "코트 설정 변경")).click();
    await until(textHas(main, "몇 개인가요?"), "the setup wizard");
    await look(main, "setup-courts");
    await (await byName(main, "코트 번호 정하기 →")).click();
    await until(textHas(main, "20개 코트의 번호를 정해 주세요."), "the numbering step");
    await look(main, "setup-numbers");
    await (await byName(main, "← 코트 수 다시 정하기")).click();
    await until(textHas(main, "몇 개인가요?"), "the first step again");
    await (await byName(main, "변경하지 않고 돌아가기")).click();
    await until(async () => (await main.$$(".frame-sidebar")).length === 1, "the frame again");

    // The raffle.
    await (await byName(main, "PLUMORA 운영판으로")).click();
    await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
    const raffle = await main.evaluateHandle(() => [...document.querySelectorAll("#root button")].find((button) => button.textContent.includes("오늘의 뽑기")));
    await raffle.asElement().click();
    await until(textHas(main, "오늘의 행운은 누구에게?"), "the raffle");
    await (await byName(main, "선물 받을 사람 뽑기", ".dialog-raffle")).click();
    await until(textHas(main, "축하해요!"), "a winner");
    await look(main, "raffle", { scope: ".dialog-raffle" });
    await (await byName(main, "뽑기 창 닫기")).click();
    await until(async () => !(await main.$(".dialog-raffle")), "the raffle closed");

    // The statistics room and the simulator.
    const link = (text) => main.evaluateHandle((text) => [...document.querySelectorAll("#root a, #root button")].find((element) => element.textContent.includes(text)), text);
    await (await link("운영 통계방")).asElement().click();
    await until(textHas(main, "오늘의 운영 통계방"), "the statistics room");
    await look(main, "statistics");
    // Coming back asks again about the evening begun yesterday.
    const backToBoard = async () => {
      await (await link("← 관리자 운영판으로")).asElement().click();
      await until(textHas(main, "이전 운영 상태가 남아 있어요"), "the previous-evening dialog again");
      await (await byName(main, "이전 운영 계속하기")).click();
      await until(async () => Boolean(await main.$("#match-board")) && !(await main.$(".dialog-prompt")), "the board again");
    };
    await backToBoard();
    await (await link("시뮬레이션")).asElement().click();
    await until(textHas(main, "가상 매칭 시뮬레이터"), "the simulator");
    await look(main, "simulator");
    await main.$eval("#sim-count", (input) => { input.value = ""; });
    await (await main.$("#sim-count")).type("100");
    await (await link("50라운드 시뮬레이션 시작")).asElement().click();
    await until(textHas(main, "TEST RESULT"), "the simulator's report", 300_000);
    await look(main, "simulator-report", { selector: ".sim-report" });
    await backToBoard();

    // The players' board with twenty courts, and its highlighted card held still.
    await until(async () => (await participant.$$(".court-card")).length === 20, "twenty cards on the players' board");
    await look(participant, "players-board");
    await participant.setViewport(hallTv);
    const board = await highlightStill(participant, "#court-card-3", () => participant.click("#court-card-3"));
    await shot(participant, "look-players-board-highlighted-reduced-motion-hall-tv.png");
    assert.deepEqual(board.changed, [], "a highlighted card of the players' board under reduced motion changes more than its border and shadow");
    assert.deepEqual(board.running, [], "something moves on the players' board under reduced motion");
    assert.equal(board.mascotShown, false, "the corner mascot shows on the players' board under reduced motion");

    assert.deepEqual(faults, [], `layout faults:\n${faults.join("\n")}`);
  } finally {
    await app.stop();
  }
});
