#include "detail/MClientAnalyseData.h"

const MClientAnalyseData::KeyMap& MClientAnalyseData::keyMap() {
    static const KeyMap map{
        {"title", &MClientAnalyseData::title},
        {"content", &MClientAnalyseData::content},
        {"type", &MClientAnalyseData::type},
        {"baseDatas", &MClientAnalyseData::baseDatas, "basedata"},
        {"detailDatas", &MClientAnalyseData::detailDatas, "detaildata"},
    };
    return map;
}
