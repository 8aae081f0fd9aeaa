/*
 * Maps the editor's named actions to handlers that read their arguments from JSON and pass them to
 * the DirectEditor. Each handler drops the action when an argument is absent or of the wrong form,
 * so a malformed message changes nothing.
 */
#include "screens/direct_editor/editor_intents.h"

#include "app/intent_args.h"
#include "domain/text.h"
#include "screens/direct_editor/direct_editor.h"

namespace plumora::screens {
namespace {

using app::intArg;
using app::textArg;
using domain::Json;

// A search text longer than any name is of no use; it is cut rather than refused.
constexpr std::size_t kLongestSearch = 40;

void cancel(DirectEditor& editor, const Json&) { editor.close(); }

void search(DirectEditor& editor, const Json& args) {
  const auto court = intArg(args, "court");
  const auto text = textArg(args, "value");
  auto& ui = editor.ui();
  // Text is stored only for a court the open panel shows; a closed panel or unknown court ignores
  // it, and the text is cut to 40 characters.
  if (!court || !text || !ui.selection || !ui.selection->contains(*court)) return;
  ui.searchText[*court] = domain::firstCharacters(*text, kLongestSearch);
}

void searchFocused(DirectEditor& editor, const Json& args) {
  if (const auto court = intArg(args, "court")) editor.searchFocused(*court);
}

void searchLeft(DirectEditor& editor, const Json& args) {
  if (const auto court = intArg(args, "court")) editor.searchLeft(*court);
}

void pick(DirectEditor& editor, const Json& args) {
  const auto court = intArg(args, "court");
  const auto participant = textArg(args, "participant");
  if (court && participant) editor.pick(*court, *participant);
}

void chooseSlot(DirectEditor& editor, const Json& args) {
  const auto court = intArg(args, "court");
  const auto slot = intArg(args, "slot");
  const auto value = textArg(args, "value");
  // A negative slot is dropped before the cast, which would otherwise wrap it to a huge size_t.
  if (!court || !slot || !value || *slot < 0) return;
  editor.setSlot(*court, static_cast<std::size_t>(*slot), *value);
}

void saveNewGames(DirectEditor& editor, const Json& args) {
  // Only the modes queue and current save; any other or absent mode does nothing.
  const auto mode = textArg(args, "mode");
  if (mode == "queue") editor.saveNewGames(board::DirectSaveMode::Queue);
  if (mode == "current") editor.saveNewGames(board::DirectSaveMode::Current);
}

void saveEdit(DirectEditor& editor, const Json&) { editor.saveEdit(); }

constexpr Intent<DirectEditor> kEditorIntents[] = {
    {"editor-save", saveNewGames},
    {"editor-save-edit", saveEdit},
    {"editor-cancel", cancel},
    {"editor-search", search},
    {"editor-search-focus", searchFocused},
    {"editor-search-blur", searchLeft},
    {"editor-pick", pick},
    {"editor-slot", chooseSlot},
};

}  // namespace

std::span<const Intent<DirectEditor>> editorIntents() { return kEditorIntents; }

}  // namespace plumora::screens
