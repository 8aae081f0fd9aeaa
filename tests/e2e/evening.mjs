import { byName, rootText, timedClick, waitFor } from "./harness.mjs";

// A stored evening as the operator window writes it.
export function player(id, name, gender = "남", grade = "C") {
  return {
    id, name, gender, grade, status: "available", joinedAt: 1, availableSince: 1,
    shuttleRequired: 3, shuttleSubmitted: 3, shuttleStatus: "confirmed",
  };
}

export function courtSettings(numbers, shuttleMode = "collect") {
  return { count: numbers.length, numbers, shuttleMode, sessionStartedAt: 1, sessionId: "session-e2e" };
}

export function game(id, courtNumber, status, teamA, teamB, extra = {}) {
  return { id, roundId: "round-e2e", courtNumber, status, gameType: "mens", teamA, teamB, startedAt: null, endedAt: null, ...extra };
}

// What the shuttle check-in's buttons say for each choice.
const choiceLabel = { confirmed: (required) => `${required}개 제출 완료`, pending: () => "나중에 제출", exempt: () => "면제·별도 확인" };

// Registers one person through the roster form and its shuttle check-in, as at the door:
// name, gender button ("남자"/"여자"), grade, the check-in choice, and whether to remember
// them. Answers the click-to-page time of the registration button.
export async function register(main, [name, gender, grade, choice, remember]) {
  const box = await main.$("#roster-name");
  await box.click();
  await box.type(name);
  await waitFor(() => main.$eval("#roster-name", (input, name) => input.value === name, name), { what: `the typed name ${name}` });
  await (await byName(main, gender === "남자" ? "M 남자" : "W 여자")).click();
  await (await byName(main, grade)).click();
  if (remember) await main.click('[data-input="set-remember"]');
  const took = await timedClick(main, await byName(main, "+ 참가 명단에 들어가기"));
  await waitFor(async () => (await rootText(main)).includes("입장 전 셔틀콕을 확인해 주세요"), { what: "the shuttle check-in" });
  const required = gender === "남자" ? 3 : 2;
  await (await byName(main, choiceLabel[choice](required), "#region-console-checkin")).click();
  await waitFor(async () => !(await main.$(".dialog-checkin")), { what: "the check-in to close" });
  await waitFor(() => main.$eval("#roster-name", (input) => input.value === ""), { what: "the name box to clear" });
  return took;
}
