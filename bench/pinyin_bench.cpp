// Pinyin of a customer book's worth of Chinese names, beside a plain per-character hash
// lookup of the same syllables joined the same way.

#include "support/BenchFigure.h"
#include "util/TransformHelpManager.h"

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

const QString kSurnames = QStringLiteral(
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈"
    "姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
const QString kGiven = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂英华玉萍红娥玲芬燕彬鹏辉斌宇浩凯健俊帆帅旭宁龙林欣"
    "怡雪琳晨曦子涵梓萱诗雨思睿博文轩泽宇一诺梦琪雅婷佳怡嘉欣志国建华春梅海燕晓东立新永胜德福宏亮丹丹");

// The fixed seed makes each run draw the same names, so figures from different runs cover the same
// work. Indexing one QChar at a time works because no character in either pool needs a surrogate
// pair.
QStringList generatedNames(int count) {
    QRandomGenerator random(20141103);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = kSurnames.at(random.bounded(kSurnames.size()));
        // The upper bound is exclusive, so this gives 1 or 2, and a full name has two or three
        // characters.
        const int givenLength = random.bounded(1, 3);
        for (int j = 0; j < givenLength; ++j) {
            name += kGiven.at(random.bounded(kGiven.size()));
        }
        names.append(name);
    }
    return names;
}

// Takes its syllables from the same helper that is being timed, so both sides join equal text per
// character. A character that recurs just overwrites its entry with the same syllable.
QHash<char32_t, QString> referenceTable(const QStringList& names) {
    QHash<char32_t, QString> table;
    for (const QString& name : names) {
        for (char32_t c : name.toUcs4()) {
            table.insert(c, TransformHelpManager::shareInstance().syllable(c));
        }
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList names = generatedNames(40000);
    const QHash<char32_t, QString> table = referenceTable(names);

    auto pinyin = [&names] {
        for (const QString& name : names) {
            benchmark::DoNotOptimize(TransformHelpManager::shareInstance().fullPinYin(name));
        }
    };
    // The table was filled from these same names before timing, so value() finds an entry for each
    // character and the helper isn't called here.
    auto lookup = [&names, &table] {
        for (const QString& name : names) {
            QString joined;
            for (char32_t c : name.toUcs4()) {
                joined += table.value(c);
            }
            benchmark::DoNotOptimize(joined);
        }
    };
    return runBenchFigures(argc, argv, {{"pinyin_40000_names", pinyin, lookup, 3.0}});
}
