/*
 * Binds the raffle's action names to the dialog methods they call. Each handler ignores its
 * arguments, and RaffleDialog::handle dispatches through this table.
 */
#include "screens/raffle/raffle_intents.h"

#include "screens/raffle/raffle_dialog.h"

namespace plumora::screens {
namespace {

void openRaffleDialog(RaffleDialog& dialog, const domain::Json&) { dialog.open(); }
void closeRaffleDialog(RaffleDialog& dialog, const domain::Json&) { dialog.close(); }
void drawRaffleWinner(RaffleDialog& dialog, const domain::Json&) { dialog.draw(); }
void resetRaffleWinners(RaffleDialog& dialog, const domain::Json&) { dialog.reset(); }

// Each name maps to exactly one method; a name not listed here finds no entry.
constexpr Intent<RaffleDialog> kRaffleIntents[] = {
    {"open-raffle", openRaffleDialog},
    {"raffle-close", closeRaffleDialog},
    {"raffle-draw", drawRaffleWinner},
    {"raffle-reset", resetRaffleWinners},
};

}  // namespace

std::span<const Intent<RaffleDialog>> raffleIntents() { return kRaffleIntents; }

}  // namespace plumora::screens
