#include "fakeserver/FakeNames.h"

#include <QStringList>

namespace {

// Family names, the most common first, so that they repeat as they do in a real book.
const QStringList kFamilyNames = QString(
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤")
    .split("", Qt::SkipEmptyParts);

const QStringList kCompoundFamilyNames{"欧阳", "司马", "诸葛", "上官", "东方"};

const QStringList kGivenCharacters = QString(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国志强文辉宇轩浩然子涵欣怡梓萱思远雨桐博文晨曦嘉怡俊杰佳琪天佑雅婷家豪晓东海燕红梅春生秋菊冬梅振华立新玉兰凤英宏伟建军永强德明")
    .split("", Qt::SkipEmptyParts);

const QStringList kMobilePrefixes{"130", "131", "132", "135", "136", "137", "138", "139", "150", "151",
                                  "152", "155", "156", "158", "159", "177", "180", "186", "187", "188"};

QString pick(const QStringList& list, QRandomGenerator& random) { return list[random.bounded(list.size())]; }

} // namespace

QString FakeNames::personName(QRandomGenerator& random) {
    const QString family = random.bounded(100) < 2 ? pick(kCompoundFamilyNames, random) : pick(kFamilyNames, random);
    QString given = pick(kGivenCharacters, random);
    if (random.bounded(100) < 70) {
        given += pick(kGivenCharacters, random);
    }
    return family + given;
}

int FakeNames::sexOf(QRandomGenerator& random) { return random.bounded(2) + 1; }

QString FakeNames::mobile(QRandomGenerator& random) {
    QString number = pick(kMobilePrefixes, random);
    for (int i = 0; i < 8; ++i) {
        number += QChar('0' + random.bounded(10));
    }
    return number;
}
