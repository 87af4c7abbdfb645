#include "detail/MAnalyseData.h"

void MAnalyseData::makeAnalyseDatasDic() {
    QList<MClientAnalyseData> kept;
    QList<Entry> entries;
    for (const MClientAnalyseData& row : analyseDatas) {
        if (row.title.isEmpty() || row.content.isEmpty()) {
            continue;
        }
        entries.append({row.title, row.content, !row.detailDatas.isEmpty(), int(kept.size())});
        kept.append(row);
    }
    analyseDatas = kept;
    analyseDatasArrayModify = entries;
}
