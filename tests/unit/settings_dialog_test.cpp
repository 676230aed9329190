/*
 * Runs the settings dialog's logic on a fake store and fake controls, without a real window. Load
 * fills the list and shows the stored width and mode; OkClick checks the typed width, brings it
 * into range and saves it together with the mode; CancelClick just closes. On a store without the
 * exact first-run mark, OK also stores the first-run defaults and the mark, so that the saver's
 * next start keeps the choice. When the text is no number or the save fails, the dialog stays open
 * with one message.
 */
#include "settings/settings_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "settings/default_settings.h"

namespace kiv {
namespace {

using testing::FakeStore;

// Holds in plain fields what the dialog would set on screen. One bool backs both draw buttons, so
// exactly one of them is selected at a time, and the starting values let a test tell whether Load
// changed a control.
class FakeControls : public DialogControls {
 public:
  void AddLineWidthItem(std::string_view item) override { items.emplace_back(item); }
  std::string LineWidthText() const override { return text; }
  void SetLineWidthText(std::string_view value) override { text = value; }
  bool NormalDrawSelected() const override { return normal; }
  bool AbnormalDrawSelected() const override { return !normal; }
  void SelectNormalDraw() override { normal = true; }
  void SelectAbnormalDraw() override { normal = false; }
  void ShowProblem(std::string_view message) override { problems.emplace_back(message); }

  std::vector<std::string> items;
  std::string text = "3";  // the design-time text
  bool normal = true;      // the design-time selection
  std::vector<std::string> problems;
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  FakeStore store;
  FakeControls controls;
  SettingsDialog dialog{store};
};

TEST_F(SettingsDialogTest, LoadListsOneToHundredAndShowsTheStoredText) {
  store.values = {{"LineWidth", "  7 "}, {"DrawMode", "2"}};
  dialog.Load(controls);
  ASSERT_EQ(controls.items.size(), 100u);
  EXPECT_EQ(controls.items.front(), "1");
  EXPECT_EQ(controls.items[9], "10");
  EXPECT_EQ(controls.items.back(), "100");
  // The stored text is shown with its blanks, not trimmed or turned into a number first.
  EXPECT_EQ(controls.text, "  7 ");
  EXPECT_FALSE(controls.normal);
}

TEST_F(SettingsDialogTest, AnEmptyStoreShowsOneAndNormal) {
  dialog.Load(controls);
  // The control started with "3", so Load itself has put the fallback "1" there.
  EXPECT_EQ(controls.text, "1");
  EXPECT_TRUE(controls.normal);
}

TEST_F(SettingsDialogTest, ModesOtherThanTwoKeepNormalSelected) {
  // Texts such as "x" and the empty one, which are no numbers, do not keep the dialog from
  // loading; the saver's own Load reports an empty mode as an error instead.
  for (const char* mode : {"1", "3", "0", "x", "", "99999"}) {
    FakeControls fresh;
    store.values = {{"DrawMode", mode}};
    dialog.Load(fresh);
    EXPECT_TRUE(fresh.normal) << '"' << mode << '"';
  }
}

struct OkCase {
  const char* typed;
  bool normal;
  // Also expected in the text control afterwards, so a clamped width is shown to the user as it
  // was saved.
  const char* saved_width;
  const char* saved_mode;
};

class OkTest : public SettingsDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkTest, SavesTheTextAsItStandsAfterClamping) {
  const OkCase& c = GetParam();
  // With the mark present OK saves just its own two values, which keeps the expected save short.
  store.values = {{"Init", "Initialized"}};
  controls.text = c.typed;
  controls.normal = c.normal;
  ASSERT_EQ(dialog.OkClick(controls), DialogClose::kClose);
  EXPECT_TRUE(controls.problems.empty());
  EXPECT_EQ(controls.text, c.saved_width);
  const std::vector<std::pair<std::string, std::string>> saved{{"LineWidth", c.saved_width},
                                                               {"DrawMode", c.saved_mode}};
  ASSERT_EQ(store.saves.size(), 1u);
  EXPECT_EQ(store.saves[0], saved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OkTest,
    ::testing::Values(OkCase{"10", true, "10", "1"}, OkCase{"10", false, "10", "2"},
                      OkCase{"0", true, "1", "1"}, OkCase{"-5", true, "1", "1"},
                      OkCase{"0.4", true, "1", "1"}, OkCase{"0.5", true, "1", "1"},
                      OkCase{"1.5", true, "1.5", "1"}, OkCase{"750", true, "500", "1"},
                      OkCase{"500.4", true, "500.4", "1"}, OkCase{"500.5", true, "500.5", "1"},
                      OkCase{"501.5", true, "500", "1"}, OkCase{"12.6", true, "12.6", "1"},
                      OkCase{"250", false, "250", "2"}, OkCase{" 42 ", true, " 42 ", "1"},
                      OkCase{"99999", true, "500", "1"}, OkCase{"1e10", true, "500", "1"},
                      OkCase{"-40000", true, "1", "1"}));

using StoredValues = std::map<std::string, std::string>;
using SavedValues = std::vector<std::pair<std::string, std::string>>;

TEST_F(SettingsDialogTest, OkOnAMarkedStoreSavesOnlyItsTwoValues) {
  store.values = {{"Init", "Initialized"}, {"LineWidth", "40"}, {"RStep", "99"}};
  controls.text = "3";
  controls.normal = false;
  ASSERT_EQ(dialog.OkClick(controls), DialogClose::kClose);
  ASSERT_EQ(store.saves.size(), 1u);
  EXPECT_EQ(store.saves[0], (SavedValues{{"LineWidth", "3"}, {"DrawMode", "2"}}));
  // RStep keeps its 99, since a marked store is not given the defaults again.
  EXPECT_EQ(store.values,
            (StoredValues{
                {"Init", "Initialized"}, {"LineWidth", "3"}, {"DrawMode", "2"}, {"RStep", "99"}}));
}

// Without the exact first-run mark the saver's next start would write its defaults over the
// dialog's values. OK stores what that first run and then OK would: the user's choice survives.
TEST_F(SettingsDialogTest, OkBeforeTheFirstRunStoresTheFirstRunDefaultsWithItsValues) {
  // None of these stores holds exactly "Initialized": the mark is absent, in another case,
  // followed by a blank, empty, or "1", the text a missing mark reads as. RStep 99 and MoveOn 0
  // must give way to the defaults, while the unrelated "Other" has to stay.
  for (const StoredValues& before :
       {StoredValues{}, StoredValues{{"LineWidth", "40"}, {"DrawMode", "2"}, {"RStep", "99"}},
        StoredValues{{"Init", "initialized"}, {"MoveOn", "0"}},
        StoredValues{{"Init", "Initialized "}}, StoredValues{{"Init", ""}},
        StoredValues{{"Init", "1"}, {"Other", "kept"}}}) {
    FakeStore fresh;
    fresh.values = before;
    FakeControls typed;
    typed.text = "3";
    typed.normal = false;
    SettingsDialog fresh_dialog{fresh};
    ASSERT_EQ(fresh_dialog.OkClick(typed), DialogClose::kClose);

    // Builds the expected result in two saves, the defaults and then the choice over them. The
    // dialog must reach the same values in one.
    FakeStore expected;
    expected.values = before;
    ASSERT_FALSE(WriteDefaultSettings(expected));
    const std::vector<SettingValue> choice{{"LineWidth", "3"}, {"DrawMode", "2"}};
    ASSERT_FALSE(expected.Save(choice));
    EXPECT_EQ(fresh.values, expected.values) << fresh.Get("Init", "(none)");
    // In one save, in the first run's order, so that a failure stores nothing.
    ASSERT_EQ(fresh.saves.size(), 1u);
    EXPECT_EQ(fresh.saves[0], (SavedValues{{"LineWidth", "3"},
                                           {"RStep", "11"},
                                           {"GStep", "13"},
                                           {"BStep", "17"},
                                           {"MoveOn", "1"},
                                           {"DrawMode", "2"},
                                           {"Init", "Initialized"}}));
  }
}

TEST_F(SettingsDialogTest, AFailedSaveBeforeTheFirstRunKeepsTheStoreAsItWas) {
  store.values = {{"LineWidth", "40"}, {"Init", "initialized"}};
  store.save_error = "cannot write the settings file: No space left on device";
  controls.text = "3";
  // With a save error set, the fake store records no save and keeps its values, so the old width
  // 40 and the wrong mark must both remain.
  EXPECT_EQ(dialog.OkClick(controls), DialogClose::kStayOpen);
  ASSERT_EQ(controls.problems.size(), 1u);
  EXPECT_THAT(controls.problems[0], ::testing::HasSubstr("No space left on device"));
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(store.values, (StoredValues{{"LineWidth", "40"}, {"Init", "initialized"}}));

  // Once the store takes writes again, OK stores the whole first run with the choice.
  store.save_error.reset();
  // The same dialog and the untouched text are used again, so the failure must leave nothing
  // behind that blocks a second try.
  EXPECT_EQ(dialog.OkClick(controls), DialogClose::kClose);
  EXPECT_EQ(store.Get("Init", ""), "Initialized");
  EXPECT_EQ(store.Get("LineWidth", ""), "3");
}

TEST_F(SettingsDialogTest, ANonNumberKeepsTheDialogOpenAndSavesNothing) {
  // "12px" shows that a leading number is not enough, and "1,5" that a comma is no decimal point.
  for (const char* typed : {"abc", "", "  ", "1,5", "12px"}) {
    FakeControls fresh;
    fresh.text = typed;
    EXPECT_EQ(dialog.OkClick(fresh), DialogClose::kStayOpen) << '"' << typed << '"';
    // Unlike a number out of range, which is replaced, a text that is no number stays for the user
    // to correct.
    EXPECT_EQ(fresh.text, typed);
    ASSERT_EQ(fresh.problems.size(), 1u);
    EXPECT_THAT(fresh.problems[0], ::testing::HasSubstr("\"" + std::string(typed) + "\""));
  }
  EXPECT_TRUE(store.saves.empty());
}

TEST_F(SettingsDialogTest, AFailedSaveKeepsTheDialogOpenAndSaysWhy) {
  store.save_error = "cannot write the settings file: Permission denied";
  controls.text = "7";
  EXPECT_EQ(dialog.OkClick(controls), DialogClose::kStayOpen);
  ASSERT_EQ(controls.problems.size(), 1u);
  EXPECT_THAT(controls.problems[0], ::testing::HasSubstr("Permission denied"));
  EXPECT_EQ(controls.text, "7");
}

TEST_F(SettingsDialogTest, CancelClosesWithoutSaving) {
  // Cancel gets no controls, so what was typed cannot matter.
  EXPECT_EQ(dialog.CancelClick(), DialogClose::kClose);
  EXPECT_TRUE(store.saves.empty());
}

}  // namespace
}  // namespace kiv
