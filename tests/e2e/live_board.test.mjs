import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { courtSettings, game, player } from "./evening.mjs";
import { artifacts, launch, newConfigHome, rootText, startDisplay, waitFor, writeStoredEvening } from "./harness.mjs";

const hostileName = "<img src=x onerror=alert(1)>";

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// The page notes when its document first holds an element matching `selector` (noted in
// the page, so that a slow round trip of the test's own polling does not count).
function noteWhenDrawn(page, selector) {
  return page.evaluate((selector) => {
    window.plumoraDrawn = undefined;
    const observer = new MutationObserver(() => {
      if (!document.querySelector(selector)) return;
      observer.disconnect();
      window.plumoraDrawn = Date.now();
    });
    observer.observe(document.getElementById("root"), { subtree: true, childList: true });
  }, selector);
}

const elapsedOfCourt = (page, court) =>
  page.$eval(`#court-card-${court} .court-card-elapsed`, (element) => element.textContent);

test("the participant board follows a board written into the database", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { participant } = app.pages;
    const dialogs = [];
    participant.on("dialog", async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.dismiss();
    });
    await waitFor(async () => (await rootText(participant)).includes("아직 코트를 준비하고 있어요"), { what: "the no-courts state" });
    await noteWhenDrawn(participant, "#court-card-2");

    const now = Date.now();
    const ready = game("g-ready", 1, "playing", [player("p1", hostileName), player("p2", "김민준")], [player("p3", "이서준"), player("p4", "박도윤")]);
    const playing = game("g-playing", 2, "playing", [player("p5", "최지우", "여"), player("p6", "정하은", "여")], [player("p7", "강서연", "여"), player("p8", "윤지민", "여")], { gameType: "womens", startedAt: now - 65_000 });
    const waiting = game("g-next", 1, "waiting", [player("p9", "한유진")], [], { gameType: "mixed" });
    writeStoredEvening(configHome, {
      "plumora-courts-v1": courtSettings([1, 2], "personal"),
      "plumora-current-match-v1": { courtNumbers: [1, 2], matches: [ready, playing], queues: { 1: [waiting], 2: [] } },
    }, String(now));
    const written = Date.now();

    const drawn = await waitFor(() => participant.evaluate(() => window.plumoraDrawn), { timeoutMs: 10_000, intervalMs: 25, what: "the court cards" });
    const seenAfter = drawn - written;
    console.log(`participant board showed the written board after ${seenAfter} ms`);
    assert.ok(seenAfter <= 5000, `shown after ${seenAfter} ms`);

    const text = await rootText(participant);
    assert.match(text, /경기 중/);
    assert.match(text, /여자복식/);
    assert.match(text, /선수 대기/);
    assert.match(text, /오늘은 개인 셔틀콕을 꼭 들고 코트에 들어가요!/);
    assert.equal(await elapsedOfCourt(participant, 1), "--:--");

    // The elapsed time of the playing court runs.
    const first = await elapsedOfCourt(participant, 2);
    assert.match(first, /^01:0\d$/);
    await waitFor(async () => (await elapsedOfCourt(participant, 2)) !== first, { timeoutMs: 8000, what: "the elapsed time to run" });

    mkdirSync(artifacts, { recursive: true });
    await participant.screenshot({ path: path.join(artifacts, "participant-board-courts.png") });

    // The hostile name is text, nothing else.
    assert.ok(text.includes(hostileName));
    assert.equal(await participant.$$eval('img[src="x"]', (images) => images.length), 0);
    assert.deepEqual(dialogs, []);

    // Space on a focused card highlights it without scrolling the page.
    await participant.focus("#court-card-1");
    const scrollBefore = await participant.evaluate(() => document.scrollingElement.scrollTop);
    await participant.keyboard.press("Space");
    await waitFor(() => participant.$("#court-card-1.is-highlighted"), { timeoutMs: 8000, what: "the highlight" });
    assert.equal(await participant.evaluate(() => document.scrollingElement.scrollTop), scrollBefore);
    await waitFor(async () => !(await participant.$("#court-card-1.is-highlighted")), { timeoutMs: 10_000, what: "the highlight to end" });
  } finally {
    await app.stop();
  }
});

// 20 courts, each with a game and three waiting games. Between two writes only court
// 1 changes, as when the operator promotes a game there; `tag` names its new player.
function fullEvening(tag, startedAt) {
  const numbers = Array.from({ length: 20 }, (_, i) => i + 1);
  const four = (prefix) => [[player(`${prefix}a`, "김민준"), player(`${prefix}b`, "이서윤", "여")], [player(`${prefix}c`, "박도윤"), player(`${prefix}d`, "최지우", "여")]];
  const matches = numbers.map((court) => {
    const [teamA, teamB] = four(`c${court}`);
    if (court === 1) teamA[0] = player(`c1-${tag}`, `선수${tag}`);
    return game(`g${court}-${court === 1 ? tag : 0}`, court, "playing", teamA, teamB, { gameType: "mixed", startedAt: startedAt - 60_000 * court });
  });
  const queues = Object.fromEntries(numbers.map((court) => [court, [1, 2, 3].map((w) => {
    const [teamA, teamB] = four(`q${court}-${w}`);
    return game(`w${court}-${w}`, court, "waiting", teamA, teamB, { gameType: "mixed" });
  })]));
  return {
    "plumora-courts-v1": courtSettings(numbers),
    "plumora-current-match-v1": { courtNumbers: numbers, matches, queues },
  };
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

// The page notes when court 1's card first shows `tag`.
function noteWhenShown(page) {
  return page.evaluate(() => {
    window.plumoraShown = {};
    new MutationObserver(() => {
      const text = document.getElementById("court-card-1")?.textContent ?? "";
      const tag = text.match(/선수(\d+)/)?.[1];
      if (tag && !(tag in window.plumoraShown)) window.plumoraShown[tag] = Date.now();
    }).observe(document.getElementById("region-board-main"), { subtree: true, childList: true, characterData: true });
  });
}

test("with 20 courts a database commit reaches the players' page; the time is reported", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { participant } = app.pages;
    await waitFor(async () => (await rootText(participant)).includes("아직 코트를 준비하고 있어요"), { what: "the no-courts state" });
    const startedAt = Date.now();
    writeStoredEvening(configHome, fullEvening(0, startedAt), String(startedAt));
    await waitFor(async () => (await participant.$$(".court-card")).length === 20, { what: "20 court cards" });
    // Measured from a board already drawn and at rest.
    await participant.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await noteWhenShown(participant);

    const samples = [];
    for (let sample = 1; sample <= 12; sample++) {
      // Commits fall anywhere in the reader's period.
      await new Promise((resolve) => setTimeout(resolve, 200 + ((sample * 137) % 500)));
      writeStoredEvening(configHome, fullEvening(sample, startedAt), String(Date.now() + sample));
      const committed = Date.now();
      const shown = await waitFor(() => participant.evaluate((tag) => window.plumoraShown[tag], String(sample)), { timeoutMs: 10_000, intervalMs: 20, what: `sample ${sample}` });
      samples.push(shown - committed);
    }
    const sorted = [...samples].sort((a, b) => a - b);
    console.log(`20 courts, database commit to the players' page: median ${percentile(sorted, 50)} ms, p95 ${percentile(sorted, 95)} ms, max ${sorted.at(-1)} ms (${samples.join(", ")})`);
    // The figure is reported; the bound only catches a reader that stopped following.
    assert.ok(sorted.at(-1) <= 5000, `slowest ${sorted.at(-1)} ms`);
  } finally {
    await app.stop();
  }
});
