#include "ReportPrinter.h"

#include "ReportHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace {
constexpr qreal MarginMm = 10;
constexpr int BodyPoints = 8;
constexpr int HeaderPoints = 9;
constexpr int PdfResolution = 300;

QFont reportFont(const Report &r, int points) {
    QFont f;
    if (!r.fontFamily.isEmpty())
        f.setFamily(r.fontFamily);
    f.setPointSize(points);
    // No ligatures: text taken from the PDF must read "Off", not an "ff" glyph.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The channel table's columns in percent of the page: each as wide as its widest cell and
// caption line where the page has room for that, else as its widest cell and caption word;
// the rest of the page shared out in the same proportion. Given to the layout, they spare it
// measuring every cell twice.
QList<int> columnPercents(const ReportTable &t, const QFont &body, QPaintDevice *device,
                          qreal pageWidth) {
    QFont bold = body;
    bold.setBold(true);
    const QFontMetricsF plain(body, device);
    const QFontMetricsF strong(bold, device);
    const qreal padding = plain.averageCharWidth() * 2;
    QList<qreal> lines;
    QList<qreal> words;
    for (const QString &h : t.headers) {
        qreal line = 0;
        qreal word = 0;
        for (const QString &l : h.split(QLatin1Char('\n')))
            line = std::max(line, strong.horizontalAdvance(l));
        for (const QString &w : QString(h).split(QRegularExpression(QStringLiteral("\\s+"))))
            word = std::max(word, strong.horizontalAdvance(w));
        lines.append(line + padding);
        words.append(word + padding);
    }
    for (const QStringList &row : t.rows)
        for (qsizetype c = 0; c < row.size() && c < lines.size(); ++c) {
            const qreal w = plain.horizontalAdvance(row[c]) + padding;
            lines[c] = std::max(lines[c], w);
            words[c] = std::max(words[c], w);
        }
    const qreal wide = std::accumulate(lines.begin(), lines.end(), qreal(0));
    const QList<qreal> &widths = wide <= pageWidth ? lines : words;
    const qreal total =
        wide <= pageWidth ? wide : std::accumulate(words.begin(), words.end(), qreal(0));
    QList<int> percents;
    for (const qreal w : widths)
        percents.append(std::max(1, int(w * 100 / total)));
    // What rounding down left over goes to the widest column, so that the table fills the page.
    const int used = std::accumulate(percents.begin(), percents.end(), 0);
    if (!percents.isEmpty() && used < 100)
        *std::max_element(percents.begin(), percents.end()) += 100 - used;
    return percents;
}

// Two lines: model and band on the left, printed date on the right; then the file or origin
// on the left and the page on the right.
void drawHeader(QPainter &p, const Report &r, int page, int pages, qreal width, const QFont &font,
                qreal lineHeight) {
    const auto text = [&r](int i) {
        const ReportRow &x = r.header.value(i);
        return x.caption.isEmpty() ? QString() : x.caption + QStringLiteral(": ") + x.value;
    };
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    const QString first = text(0) + QStringLiteral("    ") + text(1);
    const QString pageText = QString(r.pageText).arg(page).arg(pages);
    const QRectF line1(0, 0, width, lineHeight);
    const QRectF line2(0, lineHeight, width, lineHeight);
    p.drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, first);
    p.drawText(line1, Qt::AlignRight | Qt::AlignVCenter, text(3));
    p.drawText(line2, Qt::AlignLeft | Qt::AlignVCenter, text(2));
    p.drawText(line2, Qt::AlignRight | Qt::AlignVCenter, pageText);
    const qreal y = lineHeight * 2 + lineHeight / 4;
    p.setPen(QPen(Qt::darkGray, 0));
    p.drawLine(QPointF(0, y), QPointF(width, y));
    p.restore();
}
} // namespace

QPageLayout ReportPrinter::Layout(QPageSize::PageSizeId size) {
    return QPageLayout(QPageSize(size), QPageLayout::Landscape,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

int ReportPrinter::Paint(const Report &report, QPagedPaintDevice &device) {
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const qreal width = device.width();
    const qreal height = device.height();

    const QFont headerFont = reportFont(report, HeaderPoints);
    const qreal lineHeight = QFontMetricsF(headerFont, &device).lineSpacing();
    const qreal headerHeight = lineHeight * 3;

    QTextDocument doc;
    // Laid out for the device itself, so that fonts, padding and borders come out at their
    // sizes on paper. Everything that changes the layout is set before the text arrives, so
    // that the document is laid out once.
    doc.documentLayout()->setPaintDevice(&device);
    const QFont bodyFont = reportFont(report, BodyPoints);
    doc.setDefaultFont(bodyFont);
    doc.setDocumentMargin(0);
    // Narrow columns (portrait paper) wrap between words, never inside a frequency.
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    const qreal bodyHeight = height - headerHeight;
    doc.setPageSize(QSizeF(width, bodyHeight));
    const QList<int> percents = columnPercents(report.channels, bodyFont, &device, width);
    doc.setHtml(ReportHtml::Render(report, ReportHtml::Flavour::PrintBody, percents));
    const int pages = std::max(1, doc.pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return 0;
        drawHeader(painter, report, page + 1, pages, width, headerFont, lineHeight);
        painter.save();
        painter.translate(0, headerHeight - page * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * bodyHeight, width, bodyHeight);
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end() ? pages : 0;
}

bool ReportPrinter::WritePdf(const Report &report, const QString &path,
                             QPageSize::PageSizeId size) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(Layout(size));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Talvora"));
        pages = Paint(report, writer);
    }
    if (pages == 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
