#include "TestSupport.h"
#include "imaging/SeriesFixtures.h"

#include "app/Strings.h"
#include "imaging/PictureSeries.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PictureSeriesTest : public ::testing::Test {
protected:
    QStringList Save(const std::vector<QImage>& pictures, const QString& prefix = u"slice"_s)
    {
        QStringList paths;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            paths << m_dir.filePath(u"%1%2.png"_s.arg(prefix).arg(i));
            EXPECT_TRUE(pictures[i].save(paths.back()));
        }
        return paths;
    }
    SeriesJobResult Run(SeriesKind kind, const QStringList& inputs, const SeriesControl& control = {})
    {
        m_targetAsked = false;
        return RunPictureSeries(kind, inputs, [this] {
            m_targetAsked = true;
            return Out();
        }, control);
    }
    QString Out() const { return m_dir.filePath(u"result.png"_s); }

    QTemporaryDir m_dir;
    bool m_targetAsked = false;
};

TEST_F(PictureSeriesTest, FusedPictureIsSharpWhereEachSliceWasInFocus)
{
    const QImage sharp = Texture(480, 320, 7);
    const int count = 4;
    const std::vector<QImage> slices = FocusSeries(sharp, count);
    const SeriesJobResult result = Run(SeriesKind::FocusStack, Save(slices));
    ASSERT_EQ(result.problem, SeriesProblem::None) << result.detail.toStdString();
    EXPECT_EQ(result.written, Out());
    EXPECT_EQ(result.size, sharp.size());
    const QImage fused(Out());
    ASSERT_EQ(fused.size(), sharp.size());
    // Band by band, inside the borders that the moved slices do not cover: the fused
    // picture is as good as the slice in focus there, which only lines up if the
    // alignment was found, and far better than the other slices.
    const int band = sharp.width() / count;
    for (int b = 0; b < count; ++b) {
        const QRect inside(b * band + 8, 16, band - 16, sharp.height() - 32);
        const double fusedPsnr = Psnr(fused, sharp, inside);
        EXPECT_GT(fusedPsnr, 28) << "band " << b;
        for (int i = 0; i < count; ++i) {
            if (i != b && i != count / 2) {
                EXPECT_GT(fusedPsnr, Psnr(slices[i], sharp, inside) + 3) << "band " << b << " slice " << i;
            }
        }
    }
    const QRect inside(16, 16, sharp.width() - 32, sharp.height() - 32);
    double bestSlice = 0;
    for (const QImage& slice : slices)
        bestSlice = std::max(bestSlice, Psnr(slice, sharp, inside));
    EXPECT_GT(Psnr(fused, sharp, inside), bestSlice + 6);
}

TEST_F(PictureSeriesTest, TheSameSlicesGiveTheSamePictureEveryTime)
{
    // The slices are lined up on all the cores against one shared middle slice, which
    // none of them may change.
    const QStringList inputs = Save(FocusSeries(Texture(320, 240, 11), 4));
    QImage first;
    for (int run = 0; run < 4; ++run) {
        const SeriesJobResult result = Run(SeriesKind::FocusStack, inputs);
        ASSERT_EQ(result.problem, SeriesProblem::None) << run;
        const QImage fused(Out());
        if (run == 0)
            first = fused;
        else
            EXPECT_EQ(fused, first) << run;
        QFile::remove(Out());
    }
}

TEST_F(PictureSeriesTest, PictureOfAnotherFieldIsNamedAndNothingWritten)
{
    const QImage sharp = Texture(320, 240, 3);
    // The stranger at the end, and as the middle picture the others are lined up on.
    for (int stranger : {0, 1, 2}) {
        std::vector<QImage> slices = FocusSeries(sharp, 3);
        slices[stranger] = Texture(320, 240, 99);
        const QStringList inputs = Save(slices);
        const SeriesJobResult result = Run(SeriesKind::FocusStack, inputs);
        EXPECT_EQ(result.problem, SeriesProblem::NotSameField) << stranger;
        EXPECT_EQ(result.files, QList<int>{stranger});
        EXPECT_FALSE(m_targetAsked);
        EXPECT_FALSE(QFile::exists(Out()));
        const QStringList names{u"a.png"_s, u"b.png"_s, u"c.png"_s};
        EXPECT_EQ(SeriesProblemText(SeriesKind::FocusStack, result, names),
                  names[stranger] + u" ne montre pas le même champ que les autres images de la série."_s);
    }
}

TEST_F(PictureSeriesTest, RefusedInputsNameThePicture)
{
    std::vector<QImage> slices = FocusSeries(Texture(200, 160, 5), 3);
    slices[2] = slices[2].scaled(100, 80);
    SeriesJobResult result = Run(SeriesKind::FocusStack, Save(slices));
    EXPECT_EQ(result.problem, SeriesProblem::SizesDiffer);
    EXPECT_EQ(result.files, QList<int>{2});

    QStringList inputs = Save(FocusSeries(Texture(200, 160, 5), 2));
    QFile text(m_dir.filePath(u"notes.png"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    inputs.insert(1, text.fileName());
    result = Run(SeriesKind::Mosaic, inputs);
    EXPECT_EQ(result.problem, SeriesProblem::CannotRead);
    EXPECT_EQ(result.files, QList<int>{1});

    for (int count : {1, kMaxFocusSlices + 1}) {
        result = Run(SeriesKind::FocusStack, QStringList(count, inputs[0]));
        EXPECT_EQ(result.problem, SeriesProblem::WrongCount) << count;
    }
    EXPECT_FALSE(m_targetAsked);
}

TEST_F(PictureSeriesTest, CancelLeavesNoFile)
{
    const QStringList slices = Save(FocusSeries(Texture(480, 320, 11), 4));
    const QImage wide = Texture(900, 300, 12);
    const QStringList fields = Save({wide.copy(0, 0, 400, 300), wide.copy(250, 0, 400, 300), wide.copy(500, 0, 400, 300)},
                                    u"field"_s);
    for (SeriesKind kind : {SeriesKind::FocusStack, SeriesKind::Mosaic}) {
        // Cancelled before it starts, and as soon as the work reports any progress.
        for (bool early : {true, false}) {
            std::atomic<bool> cancel{early};
            SeriesControl control;
            control.cancel = &cancel;
            control.progress = [&cancel](double) { cancel = true; };
            const SeriesJobResult result = Run(kind, kind == SeriesKind::FocusStack ? slices : fields, control);
            EXPECT_EQ(result.problem, SeriesProblem::Cancelled) << int(kind) << early;
            EXPECT_FALSE(m_targetAsked);
            EXPECT_FALSE(QFile::exists(Out()));
        }
    }
}

TEST_F(PictureSeriesTest, MosaicIsStitchedAndFieldsWithoutOverlapNamed)
{
    // Four fields of a 2 x 2 grid with about 30 % overlap, and one of another slide.
    const QImage slide = Texture(700, 520, 21);
    std::vector<QImage> fields;
    for (const QPoint at : {QPoint(0, 0), QPoint(300, 0), QPoint(0, 220), QPoint(300, 220)})
        fields.push_back(slide.copy(QRect(at, QSize(400, 300))));
    fields.push_back(Texture(400, 300, 77));
    const SeriesJobResult result = Run(SeriesKind::Mosaic, Save(fields, u"field"_s));
    ASSERT_EQ(result.problem, SeriesProblem::None) << result.detail.toStdString();
    EXPECT_EQ(result.files, QList<int>{4});
    // The fields were cut straight, so the mosaic is the slide itself.
    const QImage mosaic(Out());
    EXPECT_NEAR(mosaic.width(), slide.width(), 4);
    EXPECT_NEAR(mosaic.height(), slide.height(), 4);
    const QRect inside(8, 8, std::min(mosaic.width(), slide.width()) - 16, std::min(mosaic.height(), slide.height()) - 16);
    EXPECT_GT(Psnr(mosaic, slide, inside), 30);
    EXPECT_EQ(SeriesLeftOutText(result, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e.png"_s}),
              u"Ces images ne recouvrent pas les autres et ont été laissées de côté : e.png"_s);

    const SeriesJobResult none = Run(SeriesKind::Mosaic, Save({Texture(300, 200, 1), Texture(300, 200, 2)}, u"apart"_s));
    EXPECT_EQ(none.problem, SeriesProblem::NoOverlap);
    EXPECT_FALSE(m_targetAsked);
}

// Fields turned a little, placed two steps away from the straight ones the mosaic is
// built around: chaining the placements in the wrong order puts them pixels off.
TEST_F(PictureSeriesTest, TurnedFieldsFarFromTheMiddleStillLandWhereTheyBelong)
{
    const QImage slide = Texture(1300, 300, 31);
    const double turns[] = {-2.0, 0, 0, 2.0};
    std::vector<QImage> fields;
    for (int i = 0; i < 4; ++i) {
        QImage field(400, 300, QImage::Format_RGB888);
        QPainter painter(&field);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Field pixel x shows the slide at R (x - centre) + the field's centre on the slide.
        painter.setTransform(QTransform().translate(200, 150).rotate(-turns[i]).translate(-(200 + 300 * i), -150));
        painter.drawImage(0, 0, slide);
        painter.end();
        fields.push_back(field);
    }
    const SeriesJobResult result = Run(SeriesKind::Mosaic, Save(fields, u"turned"_s));
    ASSERT_EQ(result.problem, SeriesProblem::None) << result.detail.toStdString();
    ASSERT_TRUE(result.files.isEmpty());
    const QImage mosaic = QImage(Out()).convertToFormat(QImage::Format_RGB888);
    // The mosaic's offset from the slide, found on the straight middle fields.
    const QRect middle(420, 60, 460, 180);
    QPoint offset;
    double best = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            const QRect at = middle.translated(dx, dy);
            if (!mosaic.rect().contains(at))
                continue;
            const double psnr = Psnr(mosaic.copy(at), slide.copy(middle), QRect(QPoint(), middle.size()));
            if (psnr > best) {
                best = psnr;
                offset = QPoint(dx, dy);
            }
        }
    EXPECT_GT(best, 30);
    // The turned fields' own parts, away from the seams; turned and turned back, they are
    // blurred a little (about 23 dB). Chained in the wrong order, the far one lands
    // pixels off and falls to about 15 dB.
    for (const QRect own : {QRect(60, 90, 160, 120), QRect(1080, 90, 160, 120)}) {
        const QRect at = own.translated(offset);
        ASSERT_TRUE(mosaic.rect().contains(at));
        EXPECT_GT(Psnr(mosaic.copy(at), slide.copy(own), QRect(QPoint(), own.size())), 19) << own.x();
    }
}

} // namespace
