#pragma once

#include <string>
#include <vector>

#include "app/evening_state.h"
#include "domain/json_codec.h"
#include "screens/direct_editor/direct_editor_ui.h"
#include "screens/direct_editor/editor_candidates.h"

namespace plumora::screens {

inline constexpr std::size_t kTypedResults = 8;
inline constexpr std::size_t kRecommendedResults = 5;

// The courts the open panel shows, in court order.
std::vector<int> editorCourts(const DirectEditorUi& ui);

// The panel around the court cards: heading by mode, buttons, guide, the action
// notice. Null while the panel is closed. "수정 저장" waits while a safe save runs.
domain::Json presentEditorPanel(const app::EveningState& state, const DirectEditorUi& ui,
                                const EditorCandidates& candidates, const std::string& notice,
                                bool saving = false);

// One court's card: header with the count or the game type, the search box and its
// results, and the four slots with their choice lists.
domain::Json presentEditorCard(int courtNumber, const DirectEditorUi& ui,
                               const EditorCandidates& candidates);

// The search results of a court: participants in the first-care order whose name holds
// the text, leaving out everyone already chosen on any card; at most eight while a text
// is typed, five while it is empty.
std::vector<const EditorCandidate*> editorResults(int courtNumber, const DirectEditorUi& ui,
                                                  const EditorCandidates& candidates);

// Whether the participant's name holds the typed text (trimmed, without regard to case).
bool nameMatches(const std::string& name, const std::string& text);

}  // namespace plumora::screens
