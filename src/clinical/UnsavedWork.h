#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace vintrak {

class UserQuestions;

// The one question of every way out while typed work is not stored. The main window's record
// tabs and every record window put it alike, naming the tabs or the window by their captions.
QString unsavedWorkQuestion(const QStringList &captions);

// Asks about the work of `captions`: Save runs `save`, which answers whether everything was
// stored; Discard lets the work go; Stay keeps it. True when the way out may go on.
bool mayLeaveUnsavedWork(
    UserQuestions &questions, const QStringList &captions, const std::function<bool()> &save);

// What a window's datasets held when the window had shown them: a later difference is the
// user's work, whatever state the datasets are in. Fields named in `ignored` are the program's
// own (a stamp of the opening), not the user's.
class ShownValues {
public:
    using ClientDataset = platform::dataset::ClientDataset;

    void take(const std::vector<const ClientDataset *> &datasets, const QStringList &ignored = {});
    bool changed() const;

private:
    struct Shown {
        const ClientDataset *dataset;
        QList<platform::dataset::Row> rows;
    };
    QList<platform::dataset::Row> read(const ClientDataset &dataset) const;

    std::vector<Shown> m_shown;
    QStringList m_ignored;
};

} // namespace vintrak
