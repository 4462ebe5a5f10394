#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vintrak::platform::dfm {

// Decodes the ANSI bytes of old streams through iconv. A byte the code page does not
// define becomes U+FFFD.
class CodePage
{
public:
    explicit CodePage(const QByteArray &name); // an iconv name: "CP874", "UTF-8", ...
    ~CodePage();
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    QString decode(QByteArrayView bytes) const;

private:
    bool m_utf8 = false;
    void *m_converter = nullptr; // iconv_t
};

} // namespace vintrak::platform::dfm
