#pragma once

#include "platform/dfm/DfmObject.h"
#include "platform/ini/CodePage.h"

#include <QByteArray>

namespace vintrak::platform::dfm {

struct DfmReadOptions;

// Reads the text form of a component stream: a scanner over the bytes and a
// recursive-descent parser over its tokens. Whatever follows the root object's
// "end" is ignored, as the platform's own reader does.
class DfmTextReader {
public:
    DfmTextReader(const QByteArray &data, const DfmReadOptions &options);

    DfmObject read();

private:
    enum class TokenType { End, Identifier, Integer, Float, String, Binary, Symbol };

    struct Token {
        TokenType type = TokenType::End;
        qsizetype offset = 0;
        QByteArray text; // identifier, or the symbol
        qint64 integer = 0;
        double number = 0;
        DfmFloatType floatType = DfmFloatType::Extended;
        QString string;
        QByteArray binary;
    };

    // scanner
    void advance();
    void skipSpace();
    char peek(qsizetype ahead = 0) const;
    void scanIdentifier(Token &token);
    void scanNumber(Token &token);
    void scanHexNumber(Token &token);
    void scanString(Token &token);
    void scanBinary(Token &token);

    // parser
    DfmObject parseObject(int depth);
    DfmProperty parseProperty(int depth);
    DfmValue parseValue(int depth);
    DfmValue parseString();
    DfmValue parseSet();
    DfmValue parseList(int depth);
    DfmValue parseCollection(int depth);
    std::optional<qint64> parsePosition();

    bool atSymbol(char symbol) const;
    bool atKeyword(const char *word) const;
    bool atObjectKeyword() const;
    void expectSymbol(char symbol, const QString &context);
    QString expectName(const QString &what);
    void checkDepth(int depth) const;
    [[noreturn]] void fail(const QString &message) const;
    [[noreturn]] void failHere(const QString &message) const; // at the scanner's position
    [[noreturn]] void failAt(qsizetype offset, const QString &message) const;
    int lineAt(qsizetype offset) const;

    QByteArray m_data;
    ini::CodePage m_codePage;
    qsizetype m_pos = 0;
    Token m_token;
    mutable qsizetype m_countedTo = 0; // lineAt's count of line breaks before this offset
    mutable int m_linesBefore = 0;
};

} // namespace vintrak::platform::dfm
