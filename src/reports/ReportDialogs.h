#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vintrak {

// The small input dialogs and the patient chooser that layout code opens through the report-script
// functions. They live above reports, so reports names what it needs and the shell hands it the
// dialogs that do it; tests answer from a script.
class ReportDialogs {
public:
    struct DateRange {
        QDate first;
        QDate second;
    };
    struct DateTimeRange {
        QDateTime first;
        QDateTime second;
    };

    virtual ~ReportDialogs() = default;

    // The first column of the statement's rows as texts (NULL as empty), in row order. The
    // statement must not change data.
    virtual QStringList SQLToStringList(const QString &sql) = 0;
    // The pick dialog over SQLToStringList(sql): the chosen item, or empty when cancelled.
    virtual QString PickFromSQLList(const QString &sql) = 0;
    // A one-line input box with an empty start value: the typed text, or nothing when cancelled.
    virtual std::optional<QString> InputQuery(const QString &caption, const QString &prompt) = 0;
    // The date range dialog started at the two dates: the chosen dates, or nothing when cancelled.
    virtual std::optional<DateRange> GetDateRange(const QDate &first, const QDate &second) = 0;
    // The same with a time of day for each date (whose start values the dialog chooses).
    virtual std::optional<DateTimeRange> GetDateTimeRange(const QDate &first, const QDate &second) = 0;
    // The multiple list dialog with every item unticked: which items are ticked when it closes,
    // however it is closed (one flag per item).
    virtual QList<bool> GetMultipleList(const QStringList &items) = 0;
    // The outpatient finder: the chosen patient's hn, or empty.
    virtual QString SelectPatientHN() = 0;
};

} // namespace vintrak
