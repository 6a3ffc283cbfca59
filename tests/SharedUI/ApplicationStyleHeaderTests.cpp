#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QPaintEngine>
#include <QStandardItemModel>

namespace quorvel {
namespace {

// A paint device that keeps the texts drawn on it and nothing else.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size)
        : size_(size)
    {
    }

    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text()); }
        Type type() const override { return User; }
        QStringList texts;
    };

    QSize size_;
    mutable Engine engine_;
};

// A column title that needs more room than its section leaves beside the sort indicator is cut at
// its end with an ellipsis, as its header's elide mode asks, also when it is aligned to the
// trailing edge: it does not run past the section's leading edge to show only its end.
TEST(ApplicationStyleHeaderTest, ATitleTooLongForItsSectionIsCutAtItsEnd)
{
    QStandardItemModel model(0, 1);
    model.setHorizontalHeaderLabels({ "Last Activity" });
    model.setHeaderData(0, Qt::Horizontal, QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    QHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.setSortIndicatorShown(true);
    header.setSortIndicator(0, Qt::DescendingOrder);
    header.setTextElideMode(Qt::ElideRight);
    const int title = header.fontMetrics().horizontalAdvance("Last Activity");
    for (const int width : { title + 40, title - 10 }) {
        SCOPED_TRACE(width);
        header.resize(width, header.sizeHint().height());
        header.resizeSection(0, width);
        TextRecorder recorder(header.size());
        header.render(&recorder);
        ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
        const QString shown = recorder.texts().front();
        if (width > title) {
            EXPECT_EQ(shown, "Last Activity");
        } else {
            EXPECT_TRUE(shown.startsWith("Last") && shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LT(header.fontMetrics().horizontalAdvance(shown), width - 10);
        }
    }
}

} // namespace
} // namespace quorvel
