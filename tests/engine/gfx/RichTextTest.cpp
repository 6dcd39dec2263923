#include "engine/gfx/RichText.h"

#include <gtest/gtest.h>

namespace verbora::gfx {
namespace {

struct Case {
  const char* input;
  const char* markup;
};

TEST(RichText, TranslatesTagsAndEscapesEverythingElse) {
  // Base size 40 units at 1 pixel per unit: 40 px = 40960 pango units.
  const Case cases[] = {
      {"plain", "plain"},
      {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
      {"<b>bold</b>", "<span weight=\"bold\">bold</span>"},
      {"<i>x</i><u>y</u><s>z</s>",
       "<span style=\"italic\">x</span><span underline=\"single\">y</span><span "
       "strikethrough=\"true\">z</span>"},
      {"<color=#ff8800>hot</color>", "<span foreground=\"#FF8800\">hot</span>"},
      {"<color=red>r</color>", "<span foreground=\"#FF0000\">r</span>"},
      {"<size=150%>big</size>", "<span size=\"61440\">big</span>"},
      {"<size=20>small</size>", "<span size=\"20480\">small</span>"},
      // Unknown, malformed or unbalanced tags are shown as text.
      {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
      {"<color=#zz>x</color>", "&lt;color=#zz&gt;x&lt;/color&gt;"},
      {"</b>stray", "&lt;/b&gt;stray"},
      {"<size=-5>x", "&lt;size=-5&gt;x"},
      {"a <b", "a &lt;b"},
      // Pango attributes cannot be smuggled in through a value.
      {"<color=red\" weight=\"bold>x", "&lt;color=red&quot; weight=&quot;bold&gt;x"},
      // Open tags are closed; nesting closes in order.
      {"<b><i>x", "<span weight=\"bold\"><span style=\"italic\">x</span></span>"},
      {"<b>a<i>b</i>c</b>", "<span weight=\"bold\">a<span style=\"italic\">b</span>c</span>"},
      // A closing tag that does not match the innermost open one is text.
      {"<b><i>x</b>", "<span weight=\"bold\"><span style=\"italic\">x&lt;/b&gt;</span></span>"},
      {"it's \"quoted\"", "it&apos;s &quot;quoted&quot;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(richTextToPangoMarkup(c.input, {40.0, 1024.0}), c.markup) << "input: " << c.input;
  }
}

TEST(RichText, ColourTagsMakeALabelNonTintable) {
  EXPECT_TRUE(richTextSetsColor("a <color=#fff>b</color>"));
  EXPECT_FALSE(richTextSetsColor("<b>b</b>"));
}

}  // namespace
}  // namespace verbora::gfx
