/*
 * Paints every picture number the window logic uses into an image of its list's size and requires
 * opaque pixels in the middle. It also checks, through pictureSpec, that chosen numbers map to the
 * expected glyph names and looks. usedPictures() is the table of numbers that feeds the first
 * test.
 */
#include "shell/ui/IconPainter.h"
#include "shell/ui/Pictures.h"
#include "tests/shell/QtApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace orv::ui;

namespace {

// One picture list and the picture numbers used from it.
struct ListUse {
    PictureList list;
    std::vector<int> pictures;
};

// Both ends are included, so range(0, 4) yields 0, 1, 2, 3, 4; when from is greater than to the
// result is empty.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Every picture number the window logic uses, by list.
std::vector<ListUse> usedPictures()
{
    // Numbers 40 and 41 of the trigger list are not checked; 42 to 44 are added after the run
    // 0..39.
    std::vector<int> trigger = range(0, 39);
    for (int p : {42, 43, 44})
        trigger.push_back(p);
    return {
        {PictureList::Connect, range(0, 4)},       {PictureList::Start, range(0, 5)},
        {PictureList::ScopeMode, {0, 1, 2, 5, 6, 7, 10, 11, 12}},
        {PictureList::TriggerMode, range(0, 2)},   {PictureList::Trigger, trigger},
        {PictureList::Fast, range(0, 5)},          {PictureList::PlusMinus, range(0, 3)},
        {PictureList::Key, range(0, 1)},           {PictureList::Check, range(0, 1)},
        {PictureList::Navigation, range(0, 15)},   {PictureList::Toolbar, range(0, 37)},
        {PictureList::Measurement, range(0, 3)},   {PictureList::Arrow, {0}},
    };
}

} // namespace

TEST(Pictures, EveryUsedPictureHasAGlyphThatDraws)
{
    // The shared QApplication is set up before any painting.
    orv::testing::qtApp();
    for (const ListUse& use : usedPictures()) {
        for (int p : use.pictures) {
            const PictureSize size = pictureSize(use.list);
            QImage img(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
            // Starting fully transparent means only what paintPicture draws can raise the alpha.
            img.fill(Qt::transparent);
            {
                // The painter lives in its own block, so painting has ended before the pixels are
                // read.
                QPainter painter(&img);
                paintPicture(painter, img.rect(), use.list, p, true);
            }
            // Something opaque was drawn in the middle, where the glyph sits.
            int opaque = 0;
            // Only the middle half in each direction is scanned. For a 32 by 32 picture that is x
            // and y from 8 to 23, and a pixel counts when its alpha is above 128.
            for (int y = size.height / 4; y < size.height * 3 / 4; ++y)
                for (int x = size.width / 4; x < size.width * 3 / 4; ++x)
                    opaque += qAlpha(img.pixel(x, y)) > 128;
            // The list is printed as its number, together with the picture and the glyph name, so
            // a failure names what to look at.
            EXPECT_GT(opaque, 0) << "list " << static_cast<int>(use.list) << " picture " << p << " ("
                                 << pictureSpec(use.list, p).glyph << ")";
        }
    }
}

TEST(Pictures, NumbersMeanWhatTheBehaviourSays)
{
    struct Case {
        PictureList list;
        int picture;
        const char* glyph;
        Look look;
    };
    // Each row pairs one picture number with the glyph name and look that pictureSpec must give
    // for it.
    const Case cases[] = {
        {PictureList::Connect, 1, "plug", Look::Normal},
        {PictureList::Connect, 4, "unplug", Look::Normal},
        {PictureList::Start, 1, "play", Look::Pressed},
        {PictureList::Start, 5, "stop", Look::Hover},
        {PictureList::ScopeMode, 6, "mode-stream", Look::Selected},
        {PictureList::ScopeMode, 12, "mode-auto", Look::Hover},
        {PictureList::Trigger, 10, "letter-c", Look::Selected},
        {PictureList::Trigger, 15, "letter-d", Look::Disabled},
        {PictureList::Trigger, 18, "edge-rise-high", Look::Selected},
        {PictureList::Trigger, 20, "edge-fall-high", Look::Hover},
        {PictureList::Trigger, 22, "edge-rise-low", Look::Normal},
        {PictureList::Trigger, 27, "edge-fall-low", Look::Selected},
        {PictureList::Trigger, 29, "minus", Look::Pressed},
        {PictureList::Trigger, 33, "plus", Look::Disabled},
        {PictureList::Trigger, 39, "level-track", Look::Selected},
        {PictureList::Trigger, 44, "radio-on", Look::Selected},
        {PictureList::Fast, 4, "hires", Look::Selected},
        {PictureList::PlusMinus, 3, "plus", Look::Pressed},
        {PictureList::Navigation, 8, "nav-next", Look::Disabled},
        {PictureList::Navigation, 15, "nav-last", Look::Pressed},
        {PictureList::Toolbar, 25, "help", Look::Pressed},
        {PictureList::Toolbar, 29, "printer", Look::Pressed},
        {PictureList::Toolbar, 14, "zoom-area", Look::Selected},
        {PictureList::Toolbar, 17, "zoom-in", Look::Disabled},
        {PictureList::Toolbar, 31, "ruler-720", Look::Selected},
        {PictureList::Toolbar, 37, "ruler-time", Look::Disabled},
    };
    // A failure shows the picture number, and for the look also the glyph name.
    for (const Case& c : cases) {
        const PictureSpec s = pictureSpec(c.list, c.picture);
        EXPECT_STREQ(s.glyph, c.glyph) << c.picture;
        EXPECT_EQ(s.look, c.look) << c.glyph << " " << c.picture;
    }
}
