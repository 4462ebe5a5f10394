#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vintrak {

class TYarvDM;

// The history-taking tab: the screening's history text of the visit in a memo whose lines
// that begin with "|" may be protected, and a phrase box that adds stored HPI phrases.
class HistoryTab {
public:
    explicit HistoryTab(TYarvDM &dm);

    // OPDScreenPreventionCDS: the visit's screening row, read only.
    platform::dataset::ClientDataset &screening() { return m_screening; }

    // The lines of the visit's screening `hpi`; nothing when the visit has no screening row
    // (the memo then keeps what it holds).
    std::optional<QStringList> show();

    // The memo refuses typing while the caret is in a protected line.
    bool memoReadOnlyAt(const QString &caretLine) const;
    // Whether the typing should start on a line of its own, under protected lines.
    static bool needsLineUnderProtected(const QStringList &lines);
    // Adds `phrase` as the last line unless a line equals it, without regard to case.
    static bool addPhrase(QStringList &lines, const QString &phrase);

    // Texts this short are looked up; a longer one is the user's own wording.
    static bool isLookedUp(const QString &text) { return text.size() < 5; }
    // A stored HPI phrase that equals the text.
    bool isStoredPhrase(const QString &text);

private:
    TYarvDM &m_dm;
    platform::dataset::ClientDataset m_screening;
};

} // namespace vintrak
