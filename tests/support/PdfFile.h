#pragma once
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kelo::test {

// A PDF file read back by another program (poppler's tools, installed by
// scripts/bootstrap): its pages and sizes, fonts, images, words with their
// boxes, and the pages rendered.
struct PdfFile {
    struct Word {
        int page = 0;   // 1-based
        QString text;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;   // points from the page's top-left corner
    };
    struct Font {
        QString name, type, encoding;
        bool embedded = false;
    };
    struct Image {
        int page = 0;
        int width = 0, height = 0;
        QString color;   // "rgb", "gray"
        QString type;    // "image", "smask"
    };

    bool ok = false;
    QString error;
    int pages = 0;
    QString title;
    // Every object of the cross-reference table starts where the table says
    // (readers rebuild a broken table without a word; this one does not).
    bool crossReferenceExact = false;
    QList<QSizeF> pageSizes;   // points, per page
    QList<Word> words;
    QList<Font> fonts;
    QList<Image> images;

    // The words of a page (0: all) in reading order, joined by spaces.
    QString text(int page = 0) const;
    // The first word equal to text, searching from page (1-based; 0: all).
    const Word* word(const QString& text, int page = 0) const;
    // The first run of consecutive words that spell phrase (words separated by one space).
    QList<Word> phrase(const QString& phrase, int page = 0) const;
    bool hasFont(const QString& name) const;

    // Page (1-based) rendered at dpi; a null image when it fails.
    QImage render(int page, double dpi) const;

    QString path;
};

PdfFile readPdf(const QString& path);

} // namespace kelo::test
