/*
 * Keeps entered deals in SQLite, one row each, and turns rows into KeptDeal values and back. The
 * functions that take a connection do the work inside a block of the file's queue; the methods at
 * the end hand them to that queue, waiting or with a callback, each with the answer for a closed
 * file or a failed block. Several changes read the whole row, alter a few fields and write it all
 * back, which holds together because both halves run in one block. The table has to be created
 * before anything else is asked of it.
 */
#include "data/store/KeptDealDB.h"

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"

#include <SQLiteCpp/Statement.h>

#include <QByteArray>
#include <QDataStream>
#include <QImage>

namespace {

// The columns of the first build; later ones are added by createIn, for a new file too. A null
// countbefore means that no send is recorded. AUTOINCREMENT keeps the id of a deleted row from
// being given out again, so an id still held somewhere cannot come to name another deal.
const char* const kCreate =
    "create table IF NOT EXISTS KeptDealDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customername text not null, customerphone text not null, vin text not null, dealtime text not null, "
    "brandid integer not null, brandname text not null, seriesid integer not null, seriesname text not null, "
    "specid integer not null, specname text not null, photo text not null, countbefore integer)";

// Added after the first build that kept deals: name and declaration.
const char* const kLaterColumns[][2] = {
    {"dealid", "integer not null default 0"},
    {"traceid", "integer not null default 0"},
    {"sentname", "text not null default ''"},
    {"sentphone", "text not null default ''"},
    {"sentvin", "text not null default ''"},
    {"sentdate", "text not null default ''"},
    {"sentseries", "text not null default ''"},
    {"sentspec", "text not null default ''"},
    {"sentphoto", "text not null default ''"},
    {"sentlow", "integer"},
    {"senthigh", "integer"},
    {"hasphoto", "integer not null default 0"},
    {"rawphoto", "blob"},
    {"discarded", "integer not null default 0"},
    {"customerid", "integer not null default 0"},
    {"sentcid", "integer not null default 0"},
    {"heldunnamed", "integer not null default 0"},
};

// The order here is the numbering used by bindDeal and dealOf. Parameters count from 1, and
// selects put id before these names as column 0, so vin is 3 both when bound and when read. A new
// column goes at the end, with its entry in kLaterColumns, its lines in both functions and a
// higher kColumnCount.
const char* const columns = "customername,customerphone,vin,dealtime,brandid,brandname,seriesid,seriesname,"
                            "specid,specname,photo,countbefore,dealid,traceid,sentname,sentphone,"
                            "sentvin,sentdate,sentseries,sentspec,sentphoto,sentlow,senthigh,hasphoto,rawphoto,"
                            "discarded,customerid,sentcid,heldunnamed";
// Has to equal the number of names in `columns`: it sets how many placeholders the insert gets,
// and the update binds the row's id right after it, as parameter 30.
constexpr int kColumnCount = 29;

// A photo as picked, its pixels as they are: written at once, where its JPEG would take a while.
QByteArray rawOf(const QImage& picked) {
    // Empty bytes make bindDeal store null instead of a header without pixels.
    if (picked.isNull()) {
        return {};
    }
    // One fixed format, three bytes a pixel, so that the format need not be stored; pickedOf
    // assumes the same one. Transparency is lost here.
    const QImage image = picked.convertToFormat(QImage::Format_RGB888);
    QByteArray raw;
    QDataStream out(&raw, QIODevice::WriteOnly);
    // The line length is stored because QImage pads each line to a multiple of four bytes: a
    // picture 5 pixels wide has 15 bytes of colour a line but takes 16.
    out << qint32(image.width()) << qint32(image.height()) << qint32(image.bytesPerLine());
    // writeRawData adds no length of its own, so the bytes are exactly the 12 of the header and
    // then the lines: 12 + 16 * 2 = 44 for a picture of 5 by 2.
    out.writeRawData(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    return raw;
}

// The reverse of rawOf; bytes whose length does not fit their header give a null image.
QImage pickedOf(const QByteArray& raw) {
    QDataStream in(raw);
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    in >> width >> height >> bytesPerLine;
    const qsizetype header = 3 * sizeof(qint32);
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 ||
        raw.size() - header != qsizetype(bytesPerLine) * height) {
        return {};
    }
    // This QImage constructor only points into `raw`; copy() gives the picture its own pixels
    // before those bytes go away.
    return QImage(reinterpret_cast<const uchar*>(raw.constData() + header), width, height, bytesPerLine,
                  QImage::Format_RGB888)
        .copy();
}

// Fills parameters 1 to 29 for the update and the insert alike. Every column is written, so a
// field left at its default in `deal` overwrites what the row held.
void bindDeal(SQLite::Statement& statement, const KeptDeal& deal) {
    // Without a send the sent columns get the values of an empty SentDeal, which wipes what an
    // earlier send left there.
    const SentDeal sent = deal.sent.value_or(SentDeal());
    SqlValues::bindText(statement, 1, deal.customerName);
    SqlValues::bindText(statement, 2, deal.customerPhone);
    SqlValues::bindText(statement, 3, deal.vin);
    SqlValues::bindText(statement, 4, deal.dealDate);
    SqlValues::bindInteger(statement, 5, deal.brandid);
    SqlValues::bindText(statement, 6, deal.brandname);
    SqlValues::bindInteger(statement, 7, deal.seriesid);
    SqlValues::bindText(statement, 8, deal.seriesname);
    SqlValues::bindInteger(statement, 9, deal.specid);
    SqlValues::bindText(statement, 10, deal.specname);
    SqlValues::bindText(statement, 11, deal.photo);
    SqlValues::bindInteger(statement, 12, deal.sent ? std::optional<qint64>(sent.countBefore) : std::nullopt);
    // Null or not is what tells dealOf whether there was a send, since 0 is a valid count: a send
    // made with an empty history has to stay a send.
    SqlValues::bindInteger(statement, 13, deal.dealId);
    SqlValues::bindInteger(statement, 14, deal.traceId);
    SqlValues::bindText(statement, 15, sent.customerName);
    SqlValues::bindText(statement, 16, sent.customerPhone);
    SqlValues::bindText(statement, 17, sent.vin);
    SqlValues::bindText(statement, 18, sent.dealDate);
    SqlValues::bindText(statement, 19, sent.seriesname);
    SqlValues::bindText(statement, 20, sent.specname);
    SqlValues::bindText(statement, 21, QString::fromLatin1(sent.photoDigest.toHex()));
    // As hex, because the digest is raw bytes and the column is text; dealOf turns it back.
    SqlValues::bindInteger(statement, 22, sent.serverLowMs);
    SqlValues::bindInteger(statement, 23, sent.serverHighMs);
    SqlValues::bindInteger(statement, 24, qint64(deal.hasPhoto() ? 1 : 0));
    // The JPEG, once there is one, is the photo: the pixels go.
    const QByteArray raw = deal.photo.isEmpty() ? rawOf(deal.pickedPhoto) : QByteArray();
    if (raw.isEmpty()) {
        // bind with an index alone binds null.
        statement.bind(25);
    } else {
        // `raw` is gone before the statement runs, so this has to be the bind that copies, not
        // bindNoCopy.
        statement.bind(25, raw.constData(), int(raw.size()));
    }
    SqlValues::bindInteger(statement, 26, qint64(deal.discarded ? 1 : 0));
    SqlValues::bindInteger(statement, 27, deal.customerId);
    SqlValues::bindInteger(statement, 28, sent.customerId);
    SqlValues::bindInteger(statement, 29, qint64(deal.heldUnnamed ? 1 : 0));
}

// Expects a row selected through selectAll, with id as column 0 and the others at the numbers
// bindDeal uses.
KeptDeal dealOf(const SQLite::Statement& row) {
    KeptDeal deal;
    deal.id = SqlValues::integer(row.getColumn(0));
    deal.customerName = SqlValues::text(row.getColumn(1));
    deal.customerPhone = SqlValues::text(row.getColumn(2));
    deal.vin = SqlValues::text(row.getColumn(3));
    deal.dealDate = SqlValues::text(row.getColumn(4));
    deal.brandid = SqlValues::integer(row.getColumn(5));
    deal.brandname = SqlValues::text(row.getColumn(6));
    deal.seriesid = SqlValues::integer(row.getColumn(7));
    deal.seriesname = SqlValues::text(row.getColumn(8));
    deal.specid = SqlValues::integer(row.getColumn(9));
    deal.specname = SqlValues::text(row.getColumn(10));
    deal.photo = SqlValues::text(row.getColumn(11));
    deal.dealId = SqlValues::integer(row.getColumn(13));
    deal.traceId = SqlValues::integer(row.getColumn(14));
    // The pixels count only while there is no JPEG, the same precedence as when the row is
    // written.
    if (deal.photo.isEmpty() && !row.getColumn(25).isNull()) {
        const SQLite::Column raw = row.getColumn(25);
        // The blob's memory belongs to the statement and ends with its next step, so it is copied
        // into the byte array first.
        deal.pickedPhoto = pickedOf(QByteArray(static_cast<const char*>(raw.getBlob()), raw.getBytes()));
    }
    // Comes after both forms of the photo are read, since hasPhoto() looks at them: the row says
    // it had a photo, and neither form came back.
    deal.photoGone = SqlValues::integer(row.getColumn(24)) != 0 && !deal.hasPhoto();
    deal.discarded = SqlValues::integer(row.getColumn(26)) != 0;
    deal.customerId = SqlValues::integer(row.getColumn(27));
    deal.heldUnnamed = SqlValues::integer(row.getColumn(29)) != 0;
    if (const std::optional<qint64> countBefore = SqlValues::optionalInteger(row.getColumn(12))) {
        SentDeal sent;
        sent.countBefore = *countBefore;
        sent.customerName = SqlValues::text(row.getColumn(15));
        sent.customerPhone = SqlValues::text(row.getColumn(16));
        sent.customerId = SqlValues::integer(row.getColumn(28));
        sent.vin = SqlValues::text(row.getColumn(17));
        sent.dealDate = SqlValues::text(row.getColumn(18));
        sent.seriesname = SqlValues::text(row.getColumn(19));
        sent.specname = SqlValues::text(row.getColumn(20));
        sent.photoDigest = QByteArray::fromHex(SqlValues::text(row.getColumn(21)).toLatin1());
        sent.serverLowMs = SqlValues::optionalInteger(row.getColumn(22));
        sent.serverHighMs = SqlValues::optionalInteger(row.getColumn(23));
        // A row an older build kept holds the deal as it was sent, and nothing beside it.
        if (sent.customerPhone.isEmpty() && sent.dealDate.isEmpty()) {
            // The row's own values stand in for the sent ones, with a digest worked out from its
            // photo. The count read above is carried over; the two clock bounds stay empty.
            sent = deal.asSent(sent.countBefore);
        }
        deal.sent = sent;
    }
    return deal;
}

// Gives the first row, or nothing when there is none. An SQLite error is thrown on to the queue,
// which reports the block as failed.
KeptDealDB::MaybeDeal firstOf(SQLite::Statement& query) {
    if (!query.executeStep()) {
        return std::nullopt;
    }
    return dealOf(query);
}

std::string selectAll(const char* rest) {
    return std::string("select id,") + columns + " from KeptDealDB " + rest;
}

} // namespace

// Can run on each opening: what exists is left alone. The transaction keeps a failure halfway from
// leaving only some of the columns added.
bool KeptDealDB::createIn(DatabaseQueue& queue) {
    return queue.inDatabase([](SQLite::Database& database) {
        SqlStatements::inTransaction(database, [&] {
            database.exec(kCreate);
            for (const auto& column : kLaterColumns) {
                if (!SqlStatements::hasColumn(database, "KeptDealDB", column[0])) {
                    database.exec(std::string("ALTER TABLE KeptDealDB ADD COLUMN ") + column[0] + " " + column[1]);
                    // Rows kept before it with a photo had one.
                    if (std::string(column[0]) == "hasphoto") {
                        // Runs only in the pass that adds the column, so it does not touch marks
                        // written later.
                        database.exec("update KeptDealDB set hasphoto = 1 where photo != ''");
                    }
                }
            }
        });
    });
}

// Writes the deal to its row, or to a new one, and returns the id of the row that now holds it,
// which need not be deal.id.
qint64 KeptDealDB::keepRow(SQLite::Database& database, const KeptDeal& deal) {
    if (deal.id > 0) {
        SQLite::Statement update(database, std::string("update KeptDealDB set ") +
                                               SqlStatements::assignments(columns) + " where id = ?");
        bindDeal(update, deal);
        SqlValues::bindInteger(update, kColumnCount + 1, deal.id);
        // An update that met no row means the row was deleted meanwhile; the deal is then inserted
        // under a new id instead of being lost.
        if (update.exec() == 1) {
            return deal.id;
        }
    }
    std::string marks = "?";
    for (int column = 1; column < kColumnCount; ++column) {
        marks += ",?";
    }
    SQLite::Statement insert(database, std::string("insert into KeptDealDB (") + columns + ") values (" + marks + ")");
    bindDeal(insert, deal);
    insert.exec();
    // Belongs to the insert just made: the id is kept per connection, and no other block can
    // insert in between.
    return database.getLastInsertRowid();
}

// Keeps what a form holds without losing what the row knows of its sends. If the row is gone, the
// deal is kept with the marks it came with.
qint64 KeptDealDB::keepEnteredRow(SQLite::Database& database, const KeptDeal& deal) {
    KeptDeal entered = deal;
    const MaybeDeal row = deal.id > 0 ? readRow(database, deal.id) : std::nullopt;
    if (row) {
        // The row decides here, not the form: a send may have been marked after the form got its
        // copy.
        entered.sent = row->sent;
        entered.heldUnnamed = row->heldUnnamed;
        // A change kept of the car stays the change it is.
        if (!entered.isChange()) {
            entered.dealId = row->dealId;
            entered.traceId = row->traceId;
        }
    }
    // Entering a discarded deal again brings it back into newestRow and countRows.
    entered.discarded = false;
    return keepRow(database, entered);
}

// Moves a deal into the row `into` and drops the row it came from. With a deal from row 7 and
// `into` 3, row 3 takes the entered values and keeps its own send mark, and row 7 is deleted. The
// transaction makes the two steps one, so a failure leaves no deal in neither row.
qint64 KeptDealDB::adoptRow(SQLite::Database& database, qint64 into, const KeptDeal& deal) {
    qint64 kept = 0;
    SqlStatements::inTransaction(database, [&] {
        KeptDeal entered = deal;
        entered.id = into;
        kept = keepEnteredRow(database, entered);
        // The second id check matters when a deal is adopted into its own row: without it the row
        // just written would be deleted.
        if (kept != 0 && deal.id > 0 && deal.id != kept) {
            forgetRow(database, deal.id);
        }
    });
    return kept;
}

// Records a send, or clears the record when `sent` is empty. False when the row is gone.
bool KeptDealDB::markRow(SQLite::Database& database, qint64 id, std::optional<SentDeal> sent) {
    MaybeDeal row = readRow(database, id);
    if (!row) {
        return false;
    }
    row->sent = std::move(sent);
    // That state belonged to the send recorded before, so a new mark or a cleared one ends it.
    row->heldUnnamed = false;
    return keepRow(database, *row) == id;
}

bool KeptDealDB::holdUnnamedRow(SQLite::Database& database, qint64 id) {
    MaybeDeal row = readRow(database, id);
    // The state speaks of an earlier send, so a row without one is refused.
    if (!row || !row->sent) {
        return false;
    }
    row->heldUnnamed = true;
    return keepRow(database, *row) == id;
}

// Turns a kept new deal into a change of a record the server holds. The send mark goes with it, as
// it told of the deal as a new one.
bool KeptDealDB::makeChangeRow(SQLite::Database& database, qint64 id, qint64 dealId, qint64 traceId) {
    MaybeDeal row = readRow(database, id);
    if (!row) {
        return false;
    }
    row->dealId = dealId;
    row->traceId = traceId;
    row->sent.reset();
    row->heldUnnamed = false;
    return keepRow(database, *row) == id;
}

// Deletes the row only if it still holds what was posted. If the date was edited while the send
// was out, the answer is Changed and the edit stays. Comparing and deleting share one block, so no
// edit can slip in between.
KeptDealDB::Settled KeptDealDB::forgetIfAsPostedRow(SQLite::Database& database, const KeptDeal& posted) {
    const MaybeDeal row = readRow(database, posted.id);
    if (!row) {
        return Settled::Gone;
    }
    if (!row->holdsAsEntered(posted)) {
        return Settled::Changed;
    }
    forgetRow(database, posted.id);
    return Settled::Left;
}

bool KeptDealDB::discardRow(SQLite::Database& database, qint64 id) {
    const MaybeDeal row = readRow(database, id);
    // Without a send there is nothing to look up later, so the row goes altogether. An id with no
    // row also answers true.
    if (!row || !row->sent) {
        return forgetRow(database, id);
    }
    KeptDeal mark = *row;
    mark.discarded = true;
    // The photo is the bulk of the row and is dropped; the digest in the send mark remains.
    mark.photo.clear();
    mark.pickedPhoto = QImage();
    return keepRow(database, mark) == id;
}

KeptDealDB::MaybeDeal KeptDealDB::readRow(SQLite::Database& database, qint64 id) {
    SQLite::Statement query(database, selectAll("where id = ?"));
    SqlValues::bindInteger(query, 1, id);
    return firstOf(query);
}

KeptDealDB::MaybeDeal KeptDealDB::newestRow(SQLite::Database& database) {
    // Newest by when the row was first kept: an update leaves the id as it is, so editing an old
    // deal does not move it to the front.
    SQLite::Statement query(database, selectAll("where discarded = 0 order by id desc limit 1"));
    return firstOf(query);
}

qint64 KeptDealDB::countRows(SQLite::Database& database) {
    SQLite::Statement query(database, "select count(*) from KeptDealDB where discarded = 0");
    return query.executeStep() ? SqlValues::integer(query.getColumn(0)) : 0;
}

KeptDealDB::MaybeDeal KeptDealDB::sameCarRow(SQLite::Database& database, const KeptDeal& deal) {
    // An empty VIN would match every row that has none yet. This is narrower than
    // KeptDeal::sameCarAs, which takes a missing VIN as the same car.
    if (deal.vin.isEmpty()) {
        return std::nullopt;
    }
    // The deal's own row is left out; a deal not kept yet has id 0, which no row has. Rows still
    // shown come before discarded ones, then the newest first: with row 4 shown and row 9
    // discarded, row 4 is the answer.
    SQLite::Statement query(database, selectAll("where vin = ? collate nocase and id != ? order by discarded, id desc"));
    SqlValues::bindText(query, 1, deal.vin);
    SqlValues::bindInteger(query, 2, deal.id);
    return firstOf(query);
}

// True means that the statement ran, also when no row had the id; an error is thrown and becomes
// the caller's false.
bool KeptDealDB::forgetRow(SQLite::Database& database, qint64 id) {
    SQLite::Statement remove(database, "delete from KeptDealDB where id = ?");
    SqlValues::bindInteger(remove, 1, id);
    remove.exec();
    return true;
}

// Waits for the queue, so it cannot be used from one of its blocks. 0 is no row's id and tells
// that the deal was not kept.
qint64 KeptDealDB::keep(const KeptDeal& deal) const {
    return runStep(qint64(0), &KeptDealDB::keepRow, deal);
}

void KeptDealDB::keep(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &KeptDealDB::keepRow, deal);
}

qint64 KeptDealDB::keepEntered(const KeptDeal& deal) const {
    return runStep(qint64(0), &KeptDealDB::keepEnteredRow, deal);
}

void KeptDealDB::keepEntered(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &KeptDealDB::keepEnteredRow, deal);
}

void KeptDealDB::adopt(qint64 into, const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &KeptDealDB::adoptRow, into, deal);
}

// Nothing stands both for a missing row and for a read that could not be made.
KeptDealDB::MaybeDeal KeptDealDB::dealWithId(qint64 id) const {
    return runStep(MaybeDeal(), &KeptDealDB::readRow, id);
}

void KeptDealDB::dealWithId(qint64 id, QObject* context, std::function<void(MaybeDeal)> done) const {
    runStepAsync(context, std::move(done), MaybeDeal(), &KeptDealDB::readRow, id);
}

void KeptDealDB::newest(QObject* context, std::function<void(MaybeDeal)> done) const {
    runStepAsync(context, std::move(done), MaybeDeal(), &KeptDealDB::newestRow);
}

void KeptDealDB::count(QObject* context, std::function<void(qint64)> done) const {
    runStepAsync(context, std::move(done), qint64(0), &KeptDealDB::countRows);
}

void KeptDealDB::sameCar(const KeptDeal& deal, QObject* context, std::function<void(MaybeDeal)> done) const {
    runStepAsync(context, std::move(done), MaybeDeal(), &KeptDealDB::sameCarRow, deal);
}

// An empty `sent` clears the mark.
void KeptDealDB::mark(qint64 id, const std::optional<SentDeal>& sent, QObject* context,
                      std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::markRow, id, sent);
}

void KeptDealDB::holdUnnamed(qint64 id, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::holdUnnamedRow, id);
}

void KeptDealDB::makeChange(qint64 id, qint64 dealId, qint64 traceId, QObject* context,
                            std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::makeChangeRow, id, dealId, traceId);
}

void KeptDealDB::forgetIfAsPosted(const KeptDeal& posted, QObject* context, std::function<void(Settled)> done) const {
    // The fallback is Changed, so that a closed file or a failed block is not taken for a row that
    // was deleted.
    runStepAsync(context, std::move(done), Settled::Changed, &KeptDealDB::forgetIfAsPostedRow, posted);
}

void KeptDealDB::discard(qint64 id, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::discardRow, id);
}

void KeptDealDB::forget(qint64 id, QObject* context, std::function<void(bool)> done) const {
    runStepAsync(context, std::move(done), false, &KeptDealDB::forgetRow, id);
}
