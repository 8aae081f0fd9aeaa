// The participant board on the screens it meets: a hall TV, a laptop and the window's
// smallest size. It never scrolls, every card is whole, and the players' names show.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { courtSettings, game, player } from "./evening.mjs";
import { artifacts, launch, newConfigHome, startDisplay, waitFor, writeStoredEvening } from "./harness.mjs";

const sizes = [[1920, 1080], [1280, 720], [960, 540]];
const courtCounts = [1, 3, 4, 9, 10, 12, 20];
// Names of two to five syllables, the longest the board has to carry.
const names = ["남궁민서윤", "김민준", "이서", "황보하은솔", "박도윤", "제갈서연우", "최지", "선우예린"];

let display;
before(async () => {
  display = await startDisplay();
});
after(() => display?.stop());

// n courts: a game on every court (played, ready or ended in turn) and three waiting
// games each; from four courts on, the last court is free with nothing waiting and the
// one before it has one waiting game.
function evening(n) {
  const numbers = Array.from({ length: n }, (_, i) => i + 1);
  let serial = 0;
  const four = () => {
    const next = () => {
      serial += 1;
      return player(`p${serial}`, names[serial % names.length], serial % 2 ? "남" : "여", "SABCDE"[serial % 6]);
    };
    return [[next(), next()], [next(), next()]];
  };
  const now = Date.now();
  const free = n >= 4 ? n : 0;
  const waitingGames = (court) => (court === free ? 0 : n >= 4 && court === n - 1 ? 1 : 3);
  const matches = numbers.filter((court) => court !== free).map((court) => {
    const [teamA, teamB] = four();
    const phase = court % 3;
    const times = phase === 0 ? {} : phase === 1 ? { startedAt: now - 61_000 * court } : { startedAt: now - 900_000, endedAt: now - 30_000 };
    return game(`g${court}`, court, "playing", teamA, teamB, { gameType: "mixed", ...times });
  });
  const queues = Object.fromEntries(numbers.map((court) => [court, Array.from({ length: waitingGames(court) }, (_, i) => {
    const [teamA, teamB] = four();
    return game(`w${court}-${i + 1}`, court, "waiting", teamA, teamB, { gameType: i === 1 ? "mens" : "mixed" });
  })]));
  return {
    "plumora-courts-v1": courtSettings(numbers, n % 2 ? "personal" : "collect"),
    "plumora-current-match-v1": { courtNumbers: numbers, matches, queues },
  };
}

// What the page shows at its current size, measured as a person would see it.
function measure(page) {
  return page.evaluate(() => {
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    const inside = (rect, box) => rect.width > 0 && rect.height > 0 && rect.left >= box.left - 0.5 &&
      rect.top >= box.top - 0.5 && rect.right <= box.right + 0.5 && rect.bottom <= box.bottom + 0.5;
    const screen = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
    // The box an element's text can be seen in: the screen cut by every ancestor that clips.
    const seenBox = (element) => {
      let box = { ...screen };
      for (let at = element.parentElement; at; at = at.parentElement) {
        const style = getComputedStyle(at);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        const rect = at.getBoundingClientRect();
        box = { left: Math.max(box.left, rect.left), top: Math.max(box.top, rect.top),
                right: Math.min(box.right, rect.right), bottom: Math.min(box.bottom, rect.bottom) };
      }
      return box;
    };
    // Every line of text that shows only in part: cut above or below, or at a side
    // without the ellipsis that says a name goes on.
    const cutLines = [];
    const walker = document.createTreeWalker(document.querySelector(".participant-board"), NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.trim()) continue;
      const element = node.parentElement;
      const box = seenBox(element);
      const ellipsis = getComputedStyle(element).textOverflow === "ellipsis";
      range.selectNodeContents(node);
      for (const line of range.getClientRects()) {
        if (line.width < 1 || line.height < 1) continue;
        const overlapX = Math.min(line.right, box.right) - Math.max(line.left, box.left);
        const overlapY = Math.min(line.bottom, box.bottom) - Math.max(line.top, box.top);
        if (overlapX <= 0.5 || overlapY <= 0.5) continue;  // wholly out of sight: it gave way
        const cutY = line.top < box.top - 0.5 || line.bottom > box.bottom + 0.5;
        const cutX = !ellipsis && (line.left < box.left - 0.5 || line.right > box.right + 0.5);
        if (cutY || cutX) cutLines.push(`${element.closest(".court-card")?.id ?? element.className}: "${node.textContent.trim()}"`);
      }
    }
    const cards = [...document.querySelectorAll(".court-card")];
    // A name shows when some of it can be seen; it is cut when it ends in "…" or only
    // part of it can be seen.
    const namesIn = (section) => cards.flatMap((card) => [...card.querySelectorAll(`${section} .player-name`)].map((name) => ({ card, name })));
    const overlaps = (rect, box) => Math.min(rect.right, box.right) - Math.max(rect.left, box.left) > 0.5 &&
      Math.min(rect.bottom, box.bottom) - Math.max(rect.top, box.top) > 0.5;
    const shown = ({ name }) => name.getClientRects().length > 0 && overlaps(name.getBoundingClientRect(), seenBox(name));
    const cut = ({ name }) => !shown({ name }) || name.scrollWidth > name.clientWidth + 0.5 || !inside(name.getBoundingClientRect(), seenBox(name));
    const describe = ({ card, name }) => `${card.id}: ${name.textContent}`;
    const visible = (selector) => {
      const element = document.querySelector(selector);
      return Boolean(element) && inside(element.getBoundingClientRect(), screen);
    };
    const scroller = document.scrollingElement;
    return {
      scrolls: scroller.scrollHeight > viewport.height || scroller.scrollWidth > viewport.width,
      cards: cards.length,
      cardsOutside: cards.filter((card) => !inside(card.getBoundingClientRect(), screen)).map((card) => card.id),
      cutLines,
      cutNames: namesIn(".court-card-current").filter(cut).map(describe),
      cutNextNames: namesIn(".court-card-next").filter(shown).filter(cut).map(describe),
      // Courts whose next game shows neither its players nor the count it gives way to.
      nextMissing: cards.filter((card) => {
        if (!card.querySelector(".court-card-next .matchup")) return false;
        const count = card.querySelector(".court-card-next .court-card-count");
        const countShown = count.getClientRects().length > 0 && inside(count.getBoundingClientRect(), seenBox(count));
        return !countShown && !namesIn(".court-card-next").some((entry) => entry.card === card && shown(entry));
      }).map((card) => card.id),
      footer: visible(".board-footer"),
      guide: visible(".shuttle-guide"),
      columns: getComputedStyle(document.querySelector(".court-grid")).getPropertyValue("--columns").trim(),
    };
  });
}

test("the board fills every screen without scrolling and keeps the players' names whole", async () => {
  const configHome = newConfigHome();
  const app = await launch({ display: display.display, configHome });
  try {
    const { participant } = app.pages;
    await waitFor(() => participant.$(".board-empty"), { what: "the no-courts state" });
    mkdirSync(artifacts, { recursive: true });
    const expectedColumns = { 1: 1, 3: 3, 4: 2, 9: 3, 10: 4, 12: 4, 20: 4 };
    let revision = Date.now();
    for (const n of courtCounts) {
      writeStoredEvening(configHome, evening(n), String(++revision));
      await waitFor(async () => (await participant.$$(".court-card")).length === n, { timeoutMs: 10_000, what: `${n} court cards` });
      for (const [width, height] of sizes) {
        await participant.setViewport({ width, height });
        await participant.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const seen = await measure(participant);
        const where = `${n} courts at ${width}×${height}`;
        await participant.screenshot({ path: path.join(artifacts, `board-${n}-courts-${width}x${height}.png`) });
        assert.equal(seen.scrolls, false, `${where}: the page scrolls`);
        assert.equal(seen.cards, n, where);
        assert.deepEqual(seen.cardsOutside, [], `${where}: cards beyond the screen`);
        assert.equal(seen.footer, true, `${where}: the footer`);
        assert.equal(seen.guide, true, `${where}: the shuttle guide`);
        assert.equal(seen.columns, String(expectedColumns[n]), `${where}: columns`);
        assert.deepEqual(seen.cutLines, [], `${where}: text cut through`);
        assert.deepEqual(seen.cutNextNames, [], `${where}: the next game's names cut`);
        assert.deepEqual(seen.nextMissing, [], `${where}: a next game with neither names nor count`);
        // Current players' names show whole on a hall TV: 1080p up to 20 courts, 720p up to 12.
        if (width === 1920 || (width === 1280 && n <= 12)) assert.deepEqual(seen.cutNames, [], `${where}: cut names`);
        if (width === 1280 && n === 20) assert.ok(seen.cutNames.length <= 4, `${where}: cut names ${seen.cutNames.join(", ")}`);
        if (seen.cutNames.length) console.log(`${where}: ${seen.cutNames.length} cut names`);
      }
    }
  } finally {
    await app.stop();
  }
});
