/*
 * Checks the reduction of a notice body to plain text: tags go, blocks and table rows become
 * lines, cells are parted by a space, and entities are decoded.
 */
#include "platform/services/HtmlPlainText.h"

#include <QList>

#include <gtest/gtest.h>

// The text of a notice body shown without its markup.

namespace {

TEST(HtmlPlainTextTest, KeepsWhatAReaderSeesAndDropsTheRest) {
    // 21776 is 0x5510, so the three spellings give the same character. Zero, a lone surrogate and
    // 1114112, one past the last code point, each become the replacement character. Unknown or
    // unfinished entities stay as written, and no-break spaces are not merged as ordinary ones
    // are.
    const QList<std::pair<QString, QString>> cases{
        {"凌云季度<b>销售冠军</b>表彰", "凌云季度销售冠军表彰"},
        {"<p>第一段</p><p>第二段</p>", "第一段\n第二段"},
        {"一行<br>二行<br/>三行", "一行\n二行\n三行"},
        {"<ul><li>甲<li>乙</ul>尾", "甲\n乙\n尾"},
        {"<table><tr><td>车型</td><td>价格</td></tr><tr><td>A</td><td>12万</td></tr></table>",
         "车型 价格\nA 12万"},
        {"  多个 \n\t 空白   合一  ", "多个 空白 合一"},
        {"<head><title>标题</title><style>p{color:red}</style></head><script>alert('<p>x</p>')</script>正文",
         "正文"},
        {"<!-- 注释 -->文<!DOCTYPE html>字", "文字"},
        {"a &lt; b &amp;&amp; c &gt; d &quot;引&quot; &apos;号&apos;", "a < b && c > d \"引\" '号'"},
        {"&#21776;&#x5510;&#X5510;", "唐唐唐"},
        {"&#0;&#xD800;&#1114112;", QString(3, QChar::ReplacementCharacter)},
        {"&unknown; &amp &#xZZ; & 分", "&unknown; &amp &#xZZ; & 分"},
        {"价格&nbsp;&nbsp;12万", QString("价格") + QChar::Nbsp + QChar::Nbsp + "12万"},
        {"<a href=\"https://example.com/?a=1&b=2\" title='>'>链接</a>", "链接"},
        {"<textarea>&lt;原样&gt;</textarea>", "<原样>"},
        {"unclosed <b", "unclosed"},
        {"", ""},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(HtmlPlainText::from(html), text) << html.toStdString();
    }
}

} // namespace
