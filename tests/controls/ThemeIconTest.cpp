/*
 * Checks ThemeIcon::standard against the style's own standard icon for several standard pixmaps,
 * sizes and device pixel ratios. The pixmap must match the style's in size and ratio, and its
 * disabled form must differ from the normal one and equal the style's disabled form. A second test
 * asks for the style's own pixmap size and wants that pixmap's exact pixels back.
 */
#include "controls/ThemeIcon.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

// The shared standard pictures take the style's one small file when that is the size asked for
// and the style's whole icon otherwise; either way a button gets a picture of the size it asked
// for, in the mode it asked for.
class ThemeIconTest : public QObject
{
    Q_OBJECT
private slots:
    void picturesComeAtTheSizeAndModeAsked_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("arrow, small") << int(QStyle::SP_ArrowLeft) << 16 << 1.0;
        QTest::newRow("arrow, large") << int(QStyle::SP_ArrowLeft) << 32 << 1.0;
        QTest::newRow("arrow, between") << int(QStyle::SP_ArrowLeft) << 24 << 1.0;
        // 8 logical pixels at a ratio of 2 asks for 16 device pixels, the small size on a fine
        // screen.
        QTest::newRow("arrow, small on a fine screen") << int(QStyle::SP_ArrowLeft) << 8 << 2.0;
        QTest::newRow("folder, small") << int(QStyle::SP_DirIcon) << 16 << 1.0;
        QTest::newRow("title bar, no file that size")
            << int(QStyle::SP_TitleBarCloseButton) << 16 << 1.0;
    }

    void picturesComeAtTheSizeAndModeAsked()
    {
        QFETCH(int, picture);
        QFETCH(int, size);
        QFETCH(qreal, scale);
        const QIcon icon = ThemeIcon::standard(picture);
        const QIcon styleIcon =
            QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(picture));
        const QPixmap normal = icon.pixmap(QSize(size, size), scale);
        const QPixmap expected = styleIcon.pixmap(QSize(size, size), scale);
        QVERIFY(!normal.isNull());
        // For the normal mode only size and ratio are compared, not pixels.
        QCOMPARE(normal.size(), expected.size());
        QCOMPARE(normal.devicePixelRatio(), expected.devicePixelRatio());

        const QPixmap disabled = icon.pixmap(QSize(size, size), scale, QIcon::Disabled);
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY2(disabled.toImage() != normal.toImage(), "a disabled picture looks disabled");
        QCOMPARE(disabled.toImage(),
                 styleIcon.pixmap(QSize(size, size), scale, QIcon::Disabled).toImage());
    }

    void smallPictureIsTheStylesOwn()
    {
        const auto arrow = QStyle::SP_ArrowLeft;
        const QPixmap own = QApplication::style()->standardPixmap(arrow);
        // Asked at the exact size of the style's pixmap, the icon must return that pixmap's pixels
        // unchanged.
        QCOMPARE(ThemeIcon::standard(arrow).pixmap(own.size()).toImage(), own.toImage());
    }
};

QTEST_MAIN(ThemeIconTest)
#include "ThemeIconTest.moc"
