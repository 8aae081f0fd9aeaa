// Steps of an evening on the operations board that several journeys take: four courts
// set up, people registered at the door, and what the board shows of the courts.
import assert from "node:assert/strict";
import { byName, rootText, waitFor } from "./harness.mjs";

export const men = ["김민준", "이서준", "박도윤", "최예준", "정시우", "강하준", "조주원", "윤지호"];
export const women = ["조서연", "윤지우", "장하은", "임수아", "한지민", "오서윤", "서지아", "신하윤"];

export const until = (probe, what) => waitFor(probe, { what, timeoutMs: 15_000 });
export const textHas = (page, text) => async () => (await rootText(page)).includes(text);

// The first button whose visible text holds `text` (cards carry a note under their label).
export async function buttonWithText(page, text) {
  const handle = await page.evaluateHandle((text) =>
    [...document.querySelectorAll("#root button")].find((button) => button.textContent.includes(text)) ?? null, text);
  const element = handle.asElement();
  if (!element) throw new Error(`no button with "${text}"`);
  return element;
}

// What the phase blocks say, court by court.
export const phases = (page) => page.$$eval(".phase-block .phase-status", (all) => all.map((status) => status.textContent));
export const queueCounts = (page) => page.$$eval(".court-queue .queue-count", (all) => all.map((count) => count.textContent));

// The participant page notes the moment (its own clock) the text of `selector` first
// matches `pattern`: a slow round trip of the test's polling does not count.
export function watchBoard(participant, selector, pattern) {
  return participant.evaluate((selector, source) => {
    window.plumoraFollowed = undefined;
    const wanted = new RegExp(source);
    const observer = new MutationObserver(() => {
      if (!wanted.test(document.querySelector(selector)?.textContent ?? "")) return;
      observer.disconnect();
      window.plumoraFollowed = Date.now();
    });
    observer.observe(document.getElementById("root"), { subtree: true, childList: true, characterData: true });
  }, selector, pattern.source);
}

export const watchCourtStatus = (participant, court, status) =>
  watchBoard(participant, `#court-card-${court} .court-card-status`, new RegExp(`^\\s*${status}\\s*$`));

// The participant window showed the watched state after the click at `since`. The time is
// reported (it is about a second at most on a quiet machine); the bound only catches a
// window that stopped following.
export async function followedAfter(participant, since, what) {
  const shown = await waitFor(() => participant.evaluate(() => window.plumoraFollowed), { timeoutMs: 10_000, what: `the participant window: ${what}` });
  const took = Math.round(shown - since);
  console.log(`participant window: ${what} after ${took} ms`);
  assert.ok(took <= 5000, `the participant window showed ${what} after ${took} ms`);
  return took;
}

export async function setUpFourPersonalCourts(main) {
  await until(textHas(main, "몇 개인가요?"), "the setup wizard");
  await (await byName(main, "코트 한 개 늘리기")).click();
  await waitFor(() => main.$eval("#setup-count", (input) => input.value === "3"));
  await (await byName(main, "코트 한 개 늘리기")).click();
  await waitFor(() => main.$eval("#setup-count", (input) => input.value === "4"));
  await (await buttonWithText(main, "각자 개인 콕 사용")).click();
  await (await byName(main, "코트 번호 정하기 →")).click();
  await until(textHas(main, "4개 코트의 번호를 정해 주세요."), "the numbering step");
  await (await byName(main, "참가자 등록으로 이동 →")).click();
  await until(textHas(main, "참가자 등록"), "the roster screen");
}

export async function register(main, name, gender) {
  const box = await main.$("#roster-name");
  await box.click();
  await box.type(name);
  await waitFor(() => main.$eval("#roster-name", (input, name) => input.value === name, name));
  await (await byName(main, gender === "남" ? "M 남자" : "W 여자")).click();
  await (await byName(main, "C조")).click();
  await (await byName(main, "+ 참가 명단에 들어가기")).click();
  await waitFor(() => main.$eval("#roster-name", (input) => input.value === ""), { what: `${name} registered` });
}

// Sixteen at the door, eight men and eight women, then the dashboard.
export async function sixteenOnFourCourts(main) {
  await setUpFourPersonalCourts(main);
  for (let i = 0; i < 8; ++i) {
    await register(main, men[i], "남");
    await register(main, women[i], "여");
  }
  await until(async () => /오늘의 참가자\s*16명/.test(await rootText(main)), "sixteen on the roster");
  await (await byName(main, "PLUMORA 운영판으로")).click();
  await until(textHas(main, "오늘의 경기 운영판"), "the dashboard");
}
