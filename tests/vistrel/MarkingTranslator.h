#pragma once

// A translator for language-change tests: it "translates" every text of the listed contexts by
// wrapping it in a marker, so a test sees which texts a widget translated and in which context,
// without translation files. Installing or removing it sends every widget a language change.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTranslator>

namespace vexa::pc::test {

class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(QStringList contexts, QString prefix = QStringLiteral("T:"))
        : m_contexts(std::move(contexts))
        , m_prefix(std::move(prefix))
    {
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        if (!m_contexts.contains(QString::fromLatin1(context)))
            return QString();
        return m_prefix + QString::fromUtf8(sourceText);
    }

    QString marked(const QString& text) const { return m_prefix + text; }

private:
    QStringList m_contexts;
    QString m_prefix;
};

// Installs a translator for the life of the scope.
struct ScopedTranslator
{
    explicit ScopedTranslator(QTranslator* translator)
        : m_translator(translator)
    {
        QCoreApplication::installTranslator(m_translator);
        deliver();
    }
    ~ScopedTranslator()
    {
        QCoreApplication::removeTranslator(m_translator);
        deliver();
    }

    // The application posts the language change to every widget.
    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); }

private:
    QTranslator* m_translator;
};

}  // namespace vexa::pc::test
