#pragma once

#include <QString>
#include <QVariantList>

namespace vintrak {

// What the patient finder's search text was taken for.
enum class PatientSearchKind {
    Nothing, // no text: no patient
    HnCandidates, // digits shorter than an hn: the padded forms an hn of them may have
    Hn, // digits as long as an hn or longer
    CardNumber, // 13 digits
    Name, // anything else: given name and surname prefixes
};

// A where-condition on `patient` with its values, in placeholder order.
struct PatientSearchCondition {
    PatientSearchKind kind = PatientSearchKind::Nothing;
    QString sql;
    QVariantList values;
};

// The condition for the finder's text. A leading blank before a word makes that word the
// surname; two words are given name and surname; an empty word asks nothing. Only ASCII
// digits are an hn or a card number, so "-5" and a 13-letter name are names. The short-hn
// candidates are "00" + the digits, the digits after each of the twenty two-digit years from
// `buddhistYear` down, and the digits padded to the hn length. `phonetic` also accepts
// names whose phonetic keys begin like the typed words' keys.
PatientSearchCondition patientSearchCondition(
    const QString &text, int hnLength, int buddhistYear, bool phonetic = false);

// The finder's statement without its row limit; the rows carry code, ptname, hn,
// fathername, mathername and admit, ordered by given name and surname.
QString patientSearchStatement(const PatientSearchCondition &condition);

// The same with its row limit, as it is run.
QString patientSearchStatement(const PatientSearchCondition &condition, int rowLimit);

} // namespace vintrak
