/*
 * Runs Trap over bodies that report a fault, raise an error or do nothing, and compares the
 * message boxes with the expected texts, titles and order. The message list is shared between
 * runs, so it is cleared before each one.
 */
#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "shell/Faults.h"

namespace torvane {
namespace {

// A trapped procedure shows, when it ends, what its loaders reported and then its own failure,
// each as the error-convention message.
TEST(Trap, ShowsTheReportedFaultsThenItsOwn) {
  struct Case {
    const char* name;
    bool fails;
    std::vector<std::string> texts, titles;
  };
  const Case cases[] = {
      {"runs through", false, {"Impossibile trovare il file: a.bmp in LoadPicArray2D"}, {"Errore 53"}},
      {"fails after", true, {"Impossibile trovare il file: a.bmp in LoadPicArray2D", "Overflow in Inizializza"},
       {"Errore 53", "Errore 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::messages.clear();
    // The result tells whether the body ran to its end: a reported fault alone still gives true, a
    // raised error gives false.
    const bool ran = Trap("Inizializza", [&](Faults& faults) {
      // Added before the error is raised, so the list has to outlive the exception for its message
      // to come first.
      faults.push_back({GameError(errFileNotFound, "Impossibile trovare il file: a.bmp"), "LoadPicArray2D"});
      if (c.fails) RaiseError(errOverflow);
    });
    EXPECT_EQ(ran, !c.fails);
    ASSERT_EQ(headless::messages.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(headless::messages[i].Text, c.texts[i]);
      EXPECT_EQ(headless::messages[i].Title, c.titles[i]);
      EXPECT_EQ(headless::messages[i].Icon, iconError);
    }
  }
}

TEST(Trap, ABodyWithoutLoadersShowsOnlyItsFailure) {
  headless::messages.clear();
  EXPECT_TRUE(Trap("cOPZIONI_Click", [] {}));
  EXPECT_TRUE(headless::messages.empty());
  // An exception of the standard library becomes error 9 with the game's own text; its "vector" is
  // not shown.
  EXPECT_FALSE(Trap("cOPZIONI_Click", [] { throw std::out_of_range("vector"); }));
  ASSERT_EQ(headless::messages.size(), 1u);
  EXPECT_EQ(headless::messages[0].Text, "Indice non compreso nell'intervallo in cOPZIONI_Click");
  EXPECT_EQ(headless::messages[0].Title, "Errore 9");
}

}  // namespace
}  // namespace torvane
