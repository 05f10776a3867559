/*
 * Loading the design sets the window caption, which controls start hidden, picture indices and
 * initial captions. completeWithDesign then fills in only what the model has not set itself.
 * Visibility, captions and the window caption set by the logic are kept, and pictures never set
 * come from the design.
 */
#include "shell/Controls.h"
#include "shell/MainWindowDesign.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(MainWindowDesign, StartsHiddenWhatShowsLaterAndKeepsWhatTheLogicSet)
{
    Controls designed;
    loadMainWindowDesign(designed);
    EXPECT_EQ(designed.windowCaption, "Orvento 3");
    EXPECT_FALSE(designed.visible("LabelDemo"));
    EXPECT_FALSE(designed.visible("ImageStop"));
    EXPECT_FALSE(designed.visible("WaitGif"));
    EXPECT_FALSE(designed.visible("PanelZoomMove"));
    EXPECT_EQ(designed.picture("ImageStop"), 3);
    EXPECT_EQ(designed.picture("ImageSave"), 8);
    EXPECT_EQ(designed.caption("ChAACText"), "DC");

    Controls model;
    model.setVisible("LabelDemo", true);
    model.setCaption("TPSText", "5ms");
    model.setVisible("ImageStop", false); // touched, but its picture left alone
    model.windowCaption = "Orvento 3 Disconnected";
    // ImageStop's visibility was set, so it stays false. Its picture was never set, so it comes
    // from the design (3), as do the pictures of ImageSave and ImageHelp.
    completeWithDesign(model);
    EXPECT_TRUE(model.visible("LabelDemo"));
    EXPECT_EQ(model.caption("TPSText"), "5ms");
    EXPECT_EQ(model.windowCaption, "Orvento 3 Disconnected");
    EXPECT_FALSE(model.visible("ImageStop"));
    EXPECT_EQ(model.picture("ImageStop"), 3);
    EXPECT_EQ(model.picture("ImageSave"), 8);
    EXPECT_EQ(model.picture("ImageHelp"), 2);
}
