#include "Window/Kit/OuterShadowItem.h"
#include "Window/Kit/PanelTint.h"
#include "Window/Kit/ProgressRingItem.h"
#include "Window/Kit/RoundedFill.h"
#include "Window/Kit/RoundedShape.h"
#include "Window/Kit/ScaledDrawing.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Pondwick;

// The kit's pieces drawn offscreen, checked on the pixels that matter: where the ring's arc is, that
// the shadow stays outside its shape, and the views' own states.
class KitRenderingTest : public QObject {
    Q_OBJECT

private slots:
    void ringArc_data();
    void ringArc();
    void ringStopSquareBrightensUnderThePointer();
    void maskBlurIsTheColourBlursAlpha_data();
    void maskBlurIsTheColourBlursAlpha();
    void shadowOnlyOutsideItsShape_data();
    void shadowOnlyOutsideItsShape();
    void largeShadowIsASmallOneStretchedBetweenItsEnds_data();
    void largeShadowIsASmallOneStretchedBetweenItsEnds();
    void stretchedPaintingInAWindowIsItsImage_data();
    void stretchedPaintingInAWindowIsItsImage();
    void scaledStretchedPaintingHasNoSeams_data();
    void scaledStretchedPaintingHasNoSeams();
    void tintLayersAreItsPainting_data();
    void tintLayersAreItsPainting();
    void imageMadeAheadIsTheOneFound();
    void hiddenPaintingShowsAsIfAlwaysShown_data();
    void hiddenPaintingShowsAsIfAlwaysShown();
    void truncatedTextHelp();
    void resultsBackgroundOnlyInTheCompactView();
    void ringInAWindow();
    void fieldTintEasesToItsSearchingOpacities();
    void keyCapFollowsItsLabel();
    void messageDetailWrapsAndGrows();

private:
    std::unique_ptr<QObject> create(const QByteArray &qml);
    QQmlEngine m_engine;
};

namespace {

// A 32-point ring drawn in a 48-point item whose margin leaves room for the stroke's outer half.
QImage paintRing(qreal fraction, bool hovered)
{
    ProgressRingItem ring;
    ring.setSize(QSizeF(48, 48));
    ring.setMargin(8);
    ring.setFraction(fraction);
    ring.setHovered(hovered);
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ring.paint(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A point on the ring's circle (radius 16 around 24,24) at `turn` of a full turn clockwise from the top.
QPoint onCircle(qreal turn)
{
    const qreal angle = turn * 2 * M_PI;
    return QPoint(qRound(24 + 16 * std::sin(angle)), qRound(24 - 16 * std::cos(angle)));
}

constexpr int trackAlpha = 56; // white at 0.22

// The first pixel where two images of one size differ by more than `tolerance` in a channel (the
// rounding of layers laid one over another), as "x,y: drawn for expected"; empty when none does.
QString firstDifference(const QImage &drawn, const QImage &expected, int tolerance)
{
    if (drawn.size() != expected.size())
        return QStringLiteral("size %1x%2 for %3x%4")
            .arg(drawn.width())
            .arg(drawn.height())
            .arg(expected.width())
            .arg(expected.height());
    // Premultiplied: a faint pixel's colour is not magnified.
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                return QStringLiteral("%1,%2: %3 for %4").arg(x).arg(y).arg(p, 8, 16).arg(q, 8, 16);
        }
    }
    return {};
}

// `layers` drawn one over another on `base`.
QImage over(QImage base, const std::array<StretchedImage, 2> &layers)
{
    QPainter painter(&base);
    for (const StretchedImage &layer : layers)
        painter.drawImage(0, 0, layer.full());
    return base;
}

} // namespace

std::unique_ptr<QObject> KitRenderingTest::create(const QByteArray &qml)
{
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

void KitRenderingTest::ringArc_data()
{
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<qreal>("turn");
    QTest::addColumn<bool>("arc");
    QTest::newRow("0: a quarter turn is track only") << 0.0 << 0.25 << false;
    QTest::newRow("0: the short start at the top") << 0.0 << 0.005 << true;
    QTest::newRow("0.01 draws the same start") << 0.01 << 0.005 << true;
    QTest::newRow("0.5: a quarter turn is arc") << 0.5 << 0.25 << true;
    QTest::newRow("0.5: three quarters is track") << 0.5 << 0.75 << false;
    QTest::newRow("1: three quarters is arc") << 1.0 << 0.75 << true;
}

void KitRenderingTest::ringArc()
{
    QFETCH(qreal, fraction);
    QFETCH(qreal, turn);
    QFETCH(bool, arc);
    const QImage image = paintRing(fraction, false);
    const QColor pixel = image.pixelColor(onCircle(turn));
    if (arc)
        QVERIFY2(pixel.alpha() > 240, qPrintable(pixel.name(QColor::HexArgb)));
    else
        QVERIFY2(qAbs(pixel.alpha() - trackAlpha) <= 6, qPrintable(pixel.name(QColor::HexArgb)));
    // Nothing is drawn between the ring and the stop square.
    QCOMPARE(image.pixelColor(24, 24 - 9).alpha(), 0);
}

void KitRenderingTest::ringStopSquareBrightensUnderThePointer()
{
    const QImage resting = paintRing(0.5, false);
    const QImage hovered = paintRing(0.5, true);
    QCOMPARE(resting.pixelColor(24, 24).alpha(), 179); // white at 0.7
    QCOMPARE(hovered.pixelColor(24, 24).alpha(), 255);
    // The arc does not change.
    QCOMPARE(resting.pixelColor(onCircle(0.25)), hovered.pixelColor(onCircle(0.25)));
}

void KitRenderingTest::maskBlurIsTheColourBlursAlpha_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("sigma");
    QTest::newRow("shadow's wide blur") << QSize(276, 290) << 13.0;
    QTest::newRow("doubled pixels") << QSize(300, 200) << 26.0;
    QTest::newRow("narrow blur") << QSize(120, 90) << 2.5;
    QTest::newRow("box wider than the image") << QSize(17, 9) << 13.0;
    QTest::newRow("a line") << QSize(64, 1) << 4.0;
}

void KitRenderingTest::maskBlurIsTheColourBlursAlpha()
{
    QFETCH(QSize, size);
    QFETCH(qreal, sigma);
    // A rounded shape near one edge and a thin stroke, in black with soft edges: blurring its alpha
    // alone gives every pixel the alpha the colour blur gives, and black stays black.
    QImage colour(size, QImage::Format_ARGB32_Premultiplied);
    colour.fill(Qt::transparent);
    {
        QPainter painter(&colour);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(RoundedShape::path(QRectF(-3.5, 1.25, size.width() * 0.6, size.height() * 0.7), 11),
                         QColor(0, 0, 0, 230));
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawLine(QPointF(0, size.height() - 0.5), QPointF(size.width(), 0.5));
    }
    QImage mask = colour.convertToFormat(QImage::Format_Alpha8);
    RoundedShape::blur(colour, sigma);
    RoundedShape::blurAlpha(mask, sigma);
    QCOMPARE(mask.format(), QImage::Format_Alpha8);
    QCOMPARE(mask.size(), colour.size());
    int shaded = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto *expected = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
        const uchar *alpha = mask.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            if (alpha[x] != qAlpha(expected[x]) || (expected[x] & 0xffffff) != 0)
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 for %4").arg(x).arg(y).arg(alpha[x]).arg(expected[x], 8, 16)));
            shaded += alpha[x] != 0 ? 1 : 0;
        }
    }
    QVERIFY(shaded > 0);
}

void KitRenderingTest::shadowOnlyOutsideItsShape_data()
{
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("panel") << 30.0 << 1.0;
    QTest::newRow("panel, doubled pixels") << 30.0 << 2.0;
    QTest::newRow("capsule") << 100.0 << 1.0;
}

void KitRenderingTest::shadowOnlyOutsideItsShape()
{
    QFETCH(qreal, radius);
    QFETCH(qreal, scale);
    // A 300 x 120 shape with a 64-point margin around it.
    const QImage layer =
        OuterShadowItem::render(QSizeF(428, 248), radius, 64, scale).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(layer.size(), QSize(428 * scale, 248 * scale));
    auto alphaAt = [&](qreal x, qreal y) { return layer.pixelColor(int(x * scale), int(y * scale)).alpha(); };

    // Inside the shape nothing at all, up to its edge.
    for (const QPointF inside : {QPointF(214, 124), QPointF(70, 124), QPointF(214, 66), QPointF(214, 182),
                                 QPointF(362, 124), QPointF(64 + radius, 66)}) {
        QVERIFY2(alphaAt(inside.x(), inside.y()) == 0,
                 qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
    }
    // Outside it the shadow is dark, more below the shape than above it, and fades out far from it.
    const int below = alphaAt(214, 190);
    const int above = alphaAt(214, 60);
    QVERIFY2(below > 20, qPrintable(QString::number(below)));
    QVERIFY2(above > 0, qPrintable(QString::number(above)));
    QVERIFY2(below > above, qPrintable(QStringLiteral("%1 below, %2 above").arg(below).arg(above)));
    QCOMPARE(alphaAt(2, 2), 0);
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const QColor pixel = layer.pixelColor(x, y);
            QVERIFY(pixel.alpha() == 0 || (pixel.red() == 0 && pixel.green() == 0 && pixel.blue() == 0));
        }
    }
}

void KitRenderingTest::largeShadowIsASmallOneStretchedBetweenItsEnds_data()
{
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("wide");
    QTest::newRow("panel") << 30.0 << 1.0 << false;
    QTest::newRow("panel, doubled pixels") << 30.0 << 2.0 << false;
    QTest::newRow("panel, one and a half") << 30.0 << 1.5 << false;
    QTest::newRow("rounder corners") << 60.0 << 1.0 << false;
    QTest::newRow("wide panel") << 30.0 << 1.0 << true;
    QTest::newRow("wide panel, doubled pixels") << 30.0 << 2.0 << true;
}

void KitRenderingTest::largeShadowIsASmallOneStretchedBetweenItsEnds()
{
    QFETCH(qreal, radius);
    QFETCH(qreal, scale);
    QFETCH(bool, wide);
    // The same shape 500 points taller (or wider): its ends cast the same shadow, and every row (or
    // column) between them the same as the small one's middle one.
    auto sized = [wide](qreal length) { return wide ? QSizeF(length, 428) : QSizeF(428, length); };
    const QImage small = OuterShadowItem::render(sized(400), radius, 64, scale);
    const QImage large = OuterShadowItem::render(sized(900), radius, 64, scale);
    QCOMPARE(large.size(), (sized(900) * scale).toSize());
    auto line = [wide](const QImage &image, int at) {
        return wide ? image.copy(at, 0, 1, image.height()) : image.copy(0, at, image.width(), 1);
    };
    const int lines = wide ? small.width() : small.height();
    const int end = int(200 * scale);
    const int longer = int(500 * scale);
    for (int at = 0; at < lines; ++at)
        QVERIFY2(line(small, at) == line(large, at < end ? at : at + longer), qPrintable(QString::number(at)));
    const QImage middle = line(small, end);
    for (int at = end; at < end + longer; ++at)
        QVERIFY2(line(large, at) == middle, qPrintable(QString::number(at)));
}

namespace {

enum class Stretched { shadow, tint, glass };

const QColor glassColour = QColor::fromRgbF(0.13f, 0.137f, 0.157f, 0.93f);

// A painted item of `kind` with corners of `radius` in `parent`.
std::unique_ptr<QQuickItem> stretchedItem(Stretched kind, qreal radius, QQuickItem *parent)
{
    switch (kind) {
    case Stretched::shadow: {
        auto shadow = std::make_unique<OuterShadowItem>(parent);
        shadow->setRadius(radius);
        return shadow;
    }
    case Stretched::tint: {
        auto tint = std::make_unique<PanelTint>(parent);
        tint->setRadius(radius);
        return tint;
    }
    case Stretched::glass:
        break;
    }
    auto glass = std::make_unique<RoundedFill>(parent);
    glass->setRadius(radius);
    glass->setColor(glassColour);
    return glass;
}

// The same painted out in full at `size`.
QImage renderedStretched(Stretched kind, const QSizeF &size, qreal radius)
{
    switch (kind) {
    case Stretched::shadow:
        return OuterShadowItem::render(size, radius, 64, 1);
    case Stretched::tint:
        return PanelTint::render(size, radius, 1);
    case Stretched::glass:
        break;
    }
    return RoundedFill::render(size, radius, glassColour, 1);
}

} // namespace

void KitRenderingTest::stretchedPaintingInAWindowIsItsImage_data()
{
    QTest::addColumn<Stretched>("kind");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QSizeF>("first");
    QTest::addColumn<QSizeF>("then");
    QTest::newRow("shadow of a panel grows taller") << Stretched::shadow << 30.0 << QSizeF(428, 334) << QSizeF(428, 863);
    QTest::newRow("shadow of a panel shrinks") << Stretched::shadow << 30.0 << QSizeF(428, 863) << QSizeF(428, 334);
    QTest::newRow("shadow of a capsule grows wider")
        << Stretched::shadow << 27.0 << QSizeF(300, 182) << QSizeF(936, 182);
    QTest::newRow("shadow too small to stretch") << Stretched::shadow << 30.0 << QSizeF(200, 200) << QSizeF(230, 210);
    QTest::newRow("tint grows taller") << Stretched::tint << 30.0 << QSizeF(300, 206) << QSizeF(300, 735);
    QTest::newRow("tint shrinks and widens") << Stretched::tint << 30.0 << QSizeF(300, 735) << QSizeF(680, 206);
    QTest::newRow("glass of a panel grows taller") << Stretched::glass << 30.0 << QSizeF(680, 206) << QSizeF(680, 735);
    QTest::newRow("glass of a capsule grows wider") << Stretched::glass << 38.0 << QSizeF(300, 76) << QSizeF(680, 76);
    QTest::newRow("glass too small to stretch") << Stretched::glass << 30.0 << QSizeF(60, 60) << QSizeF(61.5, 60);
}

void KitRenderingTest::stretchedPaintingInAWindowIsItsImage()
{
    QFETCH(Stretched, kind);
    QFETCH(qreal, radius);
    QFETCH(QSizeF, first);
    QFETCH(QSizeF, then);
    // Through the scene graph's software renderer on white, before and after a new size: every pixel
    // is the full image's, ends and stretched middle alike (the tint's two layers up to their rounding).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow view;
    view.setColor(Qt::white);
    view.resize(then.expandedTo(first).toSize());
    const std::unique_ptr<QQuickItem> item = stretchedItem(kind, radius, view.contentItem());
    item->setSize(first);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (const QSizeF &size : {first, then}) {
        item->setSize(size);
        QImage expected(size.toSize(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, renderedStretched(kind, size, radius));
        const QImage drawn = view.grabWindow().copy(QRect(QPoint(), size.toSize()));
        const QString difference = firstDifference(drawn, expected, kind == Stretched::tint ? 2 : 0);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 x %2 at %3")
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(difference)));
    }
}

void KitRenderingTest::scaledStretchedPaintingHasNoSeams_data()
{
    QTest::addColumn<Stretched>("kind");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<qreal>("before"); // drawn first at this scale, then moved to `scale`
    for (const auto &[kind, name] : {std::pair(Stretched::tint, "tint"), std::pair(Stretched::glass, "glass")}) {
        for (const qreal scale : {0.973, 0.9, 0.75, 0.5, 1.07})
            for (const QPointF at : {QPointF(20, 20), QPointF(30.8, 20.3), QPointF(21.55, 24.9), QPointF(10.8, 3.7)})
                QTest::addRow("%s, %g at %g, %g", name, scale, at.x(), at.y()) << kind << scale << at << scale;
        // Each of these shows a seam where the pieces' edges are left where they fall.
        QTest::addRow("%s, 0.9 at 21.55, 24.9, from 0.6", name) << kind << 0.9 << QPointF(21.55, 24.9) << 0.6;
        QTest::addRow("%s, 0.9 at 21.55, 24.9, from the full size", name)
            << kind << 0.9 << QPointF(21.55, 24.9) << 1.0;
    }
}

void KitRenderingTest::scaledStretchedPaintingHasNoSeams()
{
    QFETCH(Stretched, kind);
    QFETCH(qreal, scale);
    QFETCH(QPointF, at);
    QFETCH(qreal, before);
    // A panel's tint or glass (ends and stretched middles, each its own piece) in content drawn under a
    // scale that the window tells of at each step, as in the window's opening, on white: no pixel of
    // its inside stands apart from both its neighbours, as a hairline does where two pieces' edges
    // round apart and the white shows between them.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow view;
    view.setColor(Qt::white);
    view.resize(800, 620);
    const QSizeF size(680, 517);
    QQuickItem content(view.contentItem());
    content.setPosition(at);
    content.setTransformOrigin(QQuickItem::TopLeft);
    const std::unique_ptr<QQuickItem> painting = stretchedItem(kind, 30, &content);
    painting->setSize(size);
    const auto scaleTo = [&](qreal to) {
        content.setScale(to);
        ScaledDrawing::of(view).setScale({to, to});
    };
    scaleTo(before);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (before != scale) {
        view.grabWindow();
        scaleTo(scale);
    }
    const QImage drawn = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    // Lines across the inside, each way; a pixel of a line against the two beside it along the line.
    for (const bool across : {true, false}) {
        const qreal length = across ? size.width() : size.height();
        const qreal breadth = across ? size.height() : size.width();
        for (const qreal line : {100.0, breadth / 2, breadth - 100}) {
            for (qreal along = 8; along < length - 8; along += 1 / scale) {
                const QPoint p = (at + (across ? QPointF(along, line) : QPointF(line, along)) * scale).toPoint();
                const QPoint step = across ? QPoint(1, 0) : QPoint(0, 1);
                const QRgb pixel = drawn.pixel(p);
                const int standsApart =
                    std::min(apart(pixel, drawn.pixel(p - step)), apart(pixel, drawn.pixel(p + step)));
                QVERIFY2(standsApart <= 6,
                         qPrintable(QStringLiteral("%1,%2 stands %3 apart").arg(p.x()).arg(p.y()).arg(standsApart)));
            }
        }
    }
}

void KitRenderingTest::tintLayersAreItsPainting_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("panel") << QSizeF(680, 517) << 30.0 << 1.0;
    QTest::newRow("panel, doubled pixels") << QSizeF(680, 517) << 30.0 << 2.0;
    QTest::newRow("panel, one and a half") << QSizeF(680, 517) << 30.0 << 1.5;
    QTest::newRow("capsule") << QSizeF(680, 79) << 39.5 << 1.0;
    QTest::newRow("half-point radius, doubled pixels") << QSizeF(301, 200) << 12.5 << 2.0;
    QTest::newRow("too small to stretch") << QSizeF(64, 62) << 30.0 << 1.0;
    QTest::newRow("no corners") << QSizeF(200, 120) << 0.0 << 1.0;
}

void KitRenderingTest::tintLayersAreItsPainting()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, radius);
    QFETCH(qreal, scale);
    // The two stretched layers, drawn out in full one over the other, are the tint painted in one go
    // (up to the rounding of two layers), on white as on clear.
    const QImage full = PanelTint::render(size, radius, scale);
    const auto layers = PanelTint::layers(size, radius, scale);
    QCOMPARE(layers[0].fullSize(), full.size());
    QCOMPARE(layers[1].fullSize(), full.size());
    for (const QColor base : {QColor(Qt::white), QColor(Qt::transparent)}) {
        QImage ground(full.size(), QImage::Format_ARGB32_Premultiplied);
        ground.fill(base);
        QImage expected = ground;
        QPainter(&expected).drawImage(0, 0, full);
        const QString difference = firstDifference(over(ground, layers), expected, 2);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void KitRenderingTest::imageMadeAheadIsTheOneFound()
{
    // Asked for ahead twice, then at the frame: made once, on another thread, and found made.
    ImageCache cache(2);
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    std::atomic<int> made{0};
    std::atomic<bool> onThisThread{false};
    QThread *const thisThread = QThread::currentThread();
    auto make = [&] {
        ++made;
        onThisThread = onThisThread || QThread::currentThread() == thisThread;
        return image;
    };
    auto never = [] { return QImage(); };
    cache.prepare({680, 78, 1}, make);
    cache.prepare({680, 78, 1}, make);
    QCOMPARE(cache.get({680, 78, 1}, never), image);
    QCOMPARE(cache.get({680, 78, 1}, never), image);
    QCOMPARE(made.load(), 1);
    QVERIFY(!onThisThread);
    // Kept ones are not made again ahead; another key is made at once where it is asked for.
    cache.prepare({680, 78, 1}, make);
    const QImage other = image.mirrored();
    QCOMPARE(cache.get({680, 79, 1}, [&] { return other; }), other);
    QCOMPARE(made.load(), 1);
}

void KitRenderingTest::hiddenPaintingShowsAsIfAlwaysShown_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("panel tint") << QByteArray("PanelTint { radius: 30 }");
    QTest::newRow("field tint") << QByteArray("FieldTint { isSearching: true }");
    QTest::newRow("shadow") << QByteArray("OuterShadowItem { radius: 30; margin: 64 }");
    QTest::newRow("symbol") << QByteArray("SymbolIcon { symbol: 'magnifyingglass'; size: 90; brandFill: true }");
}

void KitRenderingTest::hiddenPaintingShowsAsIfAlwaysShown()
{
    QFETCH(QByteArray, item);
    // The same painting twice, side by side: one hidden (under a hidden parent) while a frame is drawn and
    // while it grows, then shown; the other shown all along. Once shown, both are drawn alike.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow view;
    view.setColor(Qt::white);
    view.resize(640, 320);
    QQmlComponent painting(&m_engine);
    painting.setData("import QtQuick\nimport Pondwick\n" + item, QUrl());
    QQuickItem holder(view.contentItem());
    holder.setVisible(false);
    std::unique_ptr<QQuickItem> hidden(qobject_cast<QQuickItem *>(painting.create()));
    std::unique_ptr<QQuickItem> shown(qobject_cast<QQuickItem *>(painting.create()));
    QVERIFY2(hidden && shown, qPrintable(painting.errorString()));
    hidden->setParentItem(&holder);
    shown->setParentItem(view.contentItem());
    shown->setX(320);
    hidden->setSize(QSizeF(200, 180));
    shown->setSize(QSizeF(200, 180));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.grabWindow();
    hidden->setSize(QSizeF(300, 300));
    shown->setSize(QSizeF(300, 300));
    view.grabWindow();
    holder.setVisible(true);
    const QImage drawn = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (drawn.pixel(x, y) != drawn.pixel(x + 320, y))
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 for %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(drawn.pixel(x, y), 8, 16)
                                     .arg(drawn.pixel(x + 320, y), 8, 16)));
            painted += drawn.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    QVERIFY(painted > 100);
}

void KitRenderingTest::truncatedTextHelp()
{
    auto text = create("import QtQuick\nimport Pondwick\n"
                       "TruncatedText { text: 'Quarterly plan for the northern region.xlsx'; font.pixelSize: 15 }");
    QVERIFY(text);
    auto *item = qobject_cast<QQuickItem *>(text.get());
    const qreal full = item->implicitWidth();
    QVERIFY(full > 0);
    const QString name = QStringLiteral("Quarterly plan for the northern region.xlsx");

    item->setWidth(full + 20); // fits
    QCOMPARE(item->property("help").toString(), QString());
    item->setWidth(full / 2); // narrowed: drawn with an ellipsis
    QCOMPARE(item->property("help").toString(), name);
    item->setWidth(full + 20); // widened back
    QCOMPARE(item->property("help").toString(), QString());
    item->setWidth(full - 0.5); // cut by half a point counts as fitting
    QCOMPARE(item->property("help").toString(), QString());

    item->setProperty("otherwise", QStringLiteral("Open this folder in the browser"));
    QCOMPARE(item->property("help").toString(), QStringLiteral("Open this folder in the browser"));
    item->setWidth(full / 2);
    QCOMPARE(item->property("help").toString(), name);
}

void KitRenderingTest::resultsBackgroundOnlyInTheCompactView()
{
    auto background = create("import QtQuick\nimport Pondwick\nResultsBackground { width: 300; height: 200 }");
    QVERIFY(background);
    auto *item = qobject_cast<QQuickItem *>(background.get());
    const auto pieces = item->childItems();
    QCOMPARE(pieces.size(), 3); // shadow, glass, tint
    auto shown = [&] {
        int count = 0;
        for (auto *piece : pieces)
            count += piece->isVisible() ? 1 : 0;
        return count;
    };
    QCOMPARE(shown(), 3);
    item->setProperty("isLarge", true);
    QCOMPARE(shown(), 0);
    item->setProperty("isLarge", false);
    QCOMPARE(shown(), 3);
}

void KitRenderingTest::ringInAWindow()
{
    // The view's ring through the scene graph's software renderer: its arc grows to the half it is
    // given, and the stroke's outer half is not cut off by the ring's own bounds.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow view;
    view.setColor(Qt::black);
    view.resize(48, 48);
    auto ring = create("import QtQuick\nimport Pondwick\n"
                       "ProgressRing { x: 8; y: 8; width: 32; height: 32; fraction: 0.5 }");
    QVERIFY(ring);
    qobject_cast<QQuickItem *>(ring.get())->setParentItem(view.contentItem());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto alphaAt = [&](QPoint point) { return qGray(view.grabWindow().pixel(point)); };
    QTRY_VERIFY(alphaAt(onCircle(0.25)) > 240);
    QVERIFY(qAbs(alphaAt(onCircle(0.75)) - trackAlpha) <= 6);
    // The outermost row of the stroke, half its width beyond the ring's square.
    QVERIFY(alphaAt(QPoint(24, 7)) > 100);
}

void KitRenderingTest::fieldTintEasesToItsSearchingOpacities()
{
    auto tint = create("import QtQuick\nimport Pondwick\nFieldTint { width: 300; height: 78 }");
    QVERIFY(tint);
    QCOMPARE(tint->property("glowOpacity").toReal(), 0.24);
    QCOMPARE(tint->property("borderOpacity").toReal(), 0.4);

    tint->setProperty("isSearching", true);
    QTRY_COMPARE(tint->property("glowOpacity").toReal(), 0.42);
    QTRY_COMPARE(tint->property("borderOpacity").toReal(), 0.75);
    tint->setProperty("isSearching", false);
    QTRY_COMPARE(tint->property("glowOpacity").toReal(), 0.24);
    QTRY_COMPARE(tint->property("borderOpacity").toReal(), 0.4);

    // A field created while a search runs shows the searching tint at once.
    auto searching = create("import QtQuick\nimport Pondwick\nFieldTint { width: 300; height: 78; isSearching: true }");
    QVERIFY(searching);
    QCOMPARE(searching->property("glowOpacity").toReal(), 0.42);
}

void KitRenderingTest::keyCapFollowsItsLabel()
{
    auto cap = create("import QtQuick\nimport Pondwick\nKeyCap { label: '↩' }");
    QVERIFY(cap);
    auto *item = qobject_cast<QQuickItem *>(cap.get());
    auto *text = item->childItems().value(0);
    QVERIFY(text);
    QCOMPARE(item->implicitHeight(), 24.0);
    QCOMPARE(item->implicitWidth(), text->implicitWidth() + 16);
    const qreal narrow = item->implicitWidth();
    item->setProperty("label", QStringLiteral("Ctrl+Shift+Return"));
    QCOMPARE(item->implicitHeight(), 24.0);
    QVERIFY(item->implicitWidth() > narrow);
}

void KitRenderingTest::messageDetailWrapsAndGrows()
{
    auto message = create("import QtQuick\nimport Pondwick\n"
                          "MessageView { width: 320; symbol: 'clock'; title: 'No recent files';"
                          " detail: 'Files that you open show up here.' }");
    QVERIFY(message);
    auto *item = qobject_cast<QQuickItem *>(message.get());
    const qreal oneLine = item->implicitHeight();
    item->setProperty("detail", QStringLiteral("The computer is offline. Check the connection, then try again. "
                                               "The search runs again by itself once the network is back."));
    QVERIFY2(item->implicitHeight() > oneLine, "a long detail makes the view taller");
    // Nothing is cut: every line of the detail lies within the view.
    auto *detail = item->childItems().last();
    QVERIFY(detail->property("lineCount").toInt() > 1);
    QVERIFY(!detail->property("truncated").toBool());
    QCOMPARE(detail->property("text").toString(), item->property("detail").toString());
    QVERIFY(detail->y() + detail->height() + 24 <= item->implicitHeight() + 0.5);
}

QTEST_MAIN(KitRenderingTest)
#include "tst_kit_rendering.moc"
