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
