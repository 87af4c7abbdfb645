/*
 * Exercises the follow-up editor from opening to saving: which parts each of its four states
 * shows, how the note's text is limited, composed and pasted, how the layout moves during editing,
 * and what is handed on. Each test builds an editor through one of AddNote's factories, for a new
 * note, an existing note or a deal, and works it by taps, keys, input method events or direct
 * calls. The recording delegate belongs to the fixture, so a test that counts saves over several
 * cases clears it for each. Tests that depend on keyboard focus activate the window first.
 */
#include "deals/CameStoreViewController.h"
#include "detail/AddNote.h"
#include "detail/CustomerDetailFixture.h"
#include "kit/widgets/LoadTouchLock.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>

#include <functional>
#include <utility>

// The follow-up editor, pushed on the main stack as the detail page pushes it, with a delegate
// that keeps what Save hands over.

namespace {

// Keeps new notes and edits in separate lists, so a test can tell which of the two callbacks Save
// used.
struct Saved : QObject, AddNoteDelegate {
    struct Note {
        // Empty for a new note, which has no ID yet; an edit fills it in.
        std::optional<qint64> id;
        int level = 0;
        int state = 0;
        QString content;
    };
    void addNoteWithID(std::optional<qint64> id, int level, int state, const QString& content) override {
        added.append({id, level, state, content});
    }
    // The record that comes with an edit is not kept; the tests compare only the ID, level, state
    // and text.
    void editNoteWithID(qint64 id, int level, int state, const QString& content, const TraceDetailEntity&) override {
        edited.append({id, level, state, content});
    }
    QList<Note> added;
    QList<Note> edited;
};

// Level and state are held here as titles, not codes. The edit test passes the matching codes, 3
// and 3, to the factory separately, so a change here has to be made there too.
TraceDetailEntity ownNote() {
    TraceDetailEntity note;
    note.ID = 5102;
    note.time = 1714636800;
    note.marklevel = QStringLiteral("B级");
    note.tracestate = QStringLiteral("战败");
    note.content = QStringLiteral("客户已在别处购车。");
    return note;
}

class AddNoteTest : public CustomerDetailFixture {
protected:
    void TearDown() override {
        // Comes before the base TearDown, so it runs while everything that takes down is still in
        // place.
        settle();
        CustomerDetailFixture::TearDown();
    }

    AddNote* show(AddNote* editor) {
        // Set before the push, so nothing the editor reports once it is on screen can be missed.
        editor->setDelegate(&saved);
        stack->pushViewController(editor, false);
        window.layoutIfNeeded();
        return editor;
    }

    // A new note for the fixture's customer, by default at level 2, whose segment reads A-2周.
    AddNote* newNote(int markLevel = 2) {
        return show(AddNote::initAddNoteWithEntity(QStringLiteral("林海"), QString(), 4, markLevel, bookEntry(), 1));
    }

    static bool shown(View* part) { return part->isVisibleTo(part->window()) && !part->isHidden(); }

    // Does not use the clipboard: the text arrives in one piece, as an input method commits it.
    // The event goes straight to the inner editor, so this works without an active window, and it
    // is handled before the call returns.
    static void paste(TextView* note, const QString& text) {
        note->becomeFirstResponder();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(note->editor(), &commit);
    }

    // Taps state `index` of the four (跟进, 到店, 成交, 战败) with a finger.
    static void tapState(AddNote* editor, int index) {
        SegmentedControl* states = editor->stateSegment();
        const QRectF segment = states->bounds();
        // Aims at the middle of a segment, taking the four as equally wide: on a bar 160 wide,
        // state 2 is tapped at 160 * 2.5 / 4 = 100.
        Finger::tap(states, QPointF(segment.width() * (index + 0.5) / 4, segment.height() / 2));
    }

    // Focus, and so editing, needs the window to be the active one.
    void activate() {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    Saved saved;
};

// 跟进 and 战败 share the note's parts, while 到店 and 成交 each replace them with a form of their own. A
// tap on a state has to swap the whole set, so every part is checked in each state, the hidden
// ones included.
TEST_F(AddNoteTest, EachStateShowsItsOwnPartsAndSaveOnlyOutsideTheStoreVisit) {
    struct Case {
        int state;
        bool note;
        bool visitForm;
        bool dealForm;
        bool save;
        const char* event;
        const char* screen;
    };
    const QList<Case> cases{
        {0, true, false, false, true, nullptr, "add_note_follow_up"},
        {1, false, true, false, false, "Click_Write_Reach", "add_note_store_visit"},
        {2, false, false, true, true, "Click_Write_Deal", "add_note_deal"},
        {3, true, false, false, true, "Click_Write_Defeat", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        AddNote* editor = newNote();
        // Events add up over the cases, so the count is taken just before the tap. A null event
        // marks a state for which no event is checked.
        const qsizetype before = c.event ? recorded(c.event) : 0;
        tapState(editor, c.state);
        // Makes sure the tap hit the segment meant, since the checks below would otherwise
        // describe another state.
        ASSERT_EQ(editor->stateSegment()->selectedSegmentIndex(), c.state);
        EXPECT_EQ(!editor->levelSegment()->isHidden(), c.note);
        EXPECT_EQ(!editor->textview()->isHidden(), c.note);
        EXPECT_EQ(!editor->numLabel()->isHidden(), c.note);
        EXPECT_EQ(!editor->daodianSection()->isHidden(), c.visitForm);
        EXPECT_EQ(!editor->cameStoreController()->customTableView()->isHidden(), c.visitForm);
        EXPECT_EQ(!editor->chengjiaoSection()->isHidden(), c.dealForm);
        EXPECT_EQ(!editor->clinchDealController()->customTableView()->isHidden(), c.dealForm);
        EXPECT_EQ(!editor->saveBtn()->isHidden(), c.save);
        if (c.event) {
            EXPECT_EQ(recorded(c.event), before + 1);
        }
        if (c.screen) {
            if (c.state == 0) {
                paste(editor->textview(), QStringLiteral("周末带家人来店试驾星驰岚途，关注混动版本的续航。"));
                // Ends editing before the picture is taken, because the note is laid out smaller
                // while it is being edited.
                editor->textview()->resignFirstResponder();
            }
            window.layoutIfNeeded();
            ScreenShots::save(&window, c.screen);
        }
        // Closes the editor, so the next case opens a fresh one over the root and inherits no
        // state from this one.
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddNoteTest, SwitchingToTheStoreVisitAndBackKeepsTheNoteAndRestoresSave) {
    AddNote* editor = newNote();
    paste(editor->textview(), QStringLiteral("先记一笔"));
    // Selects the segment in code and calls the handler by hand, in place of a tap.
    editor->stateSegment()->setSelectedSegmentIndex(1);
    editor->pressState();
    EXPECT_TRUE(editor->saveBtn()->isHidden());
    editor->stateSegment()->setSelectedSegmentIndex(0);
    editor->pressState();
    EXPECT_FALSE(editor->saveBtn()->isHidden());
    EXPECT_FALSE(editor->textview()->isHidden());
    EXPECT_EQ(editor->textview()->text(), "先记一笔");
}

// The placeholder stands for an empty note: back at 跟进 from 到店 or 成交, it shows over an empty
// note only, never over the words typed.
TEST_F(AddNoteTest, BackFromTheStoreVisitOrTheDealThePlaceholderShowsOnlyOverAnEmptyNote) {
    const QString placeholder = QStringLiteral("尚未更新跟进记录");
    struct Case {
        const char* name;
        QString typed;
        // The states visited in order before coming back to 跟进. The row with two checks that
        // passing through both forms does no more harm than one.
        QList<int> away;
    };
    const Case cases[] = {
        {"words, by 到店", QStringLiteral("回访客户"), {1}},
        {"words, by 成交", QStringLiteral("回访客户"), {2}},
        {"words, by 到店 and 成交", QStringLiteral("回访客户"), {1, 2}},
        {"no words, by 到店", QString(), {1}},
        {"no words, by 成交", QString(), {2}},
    };
    // The words are sent to whichever widget has the focus, and there is one only while the window
    // is active.
    activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddNote* editor = newNote();
        TextView* note = editor->textview();
        Finger::tap(note);
        ASSERT_TRUE(note->isFirstResponder());
        // As a Chinese keyboard commits the words.
        QInputMethodEvent commit;
        // In the rows without words this commits an empty text, so both kinds of row take the same
        // path.
        commit.setCommitString(c.typed);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
        ASSERT_EQ(note->text(), c.typed);
        // The placeholder has to be visible exactly when nothing was typed. The check is made
        // before leaving too, so a later difference comes from the switching.
        ASSERT_EQ(Ui::shows(&window, placeholder), c.typed.isEmpty());

        for (const int state : c.away) {
            tapState(editor, state);
            ASSERT_EQ(editor->stateSegment()->selectedSegmentIndex(), state);
            EXPECT_FALSE(Ui::shows(&window, placeholder)) << "the note is away";
        }
        tapState(editor, 0);
        window.layoutIfNeeded();
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->text(), c.typed);
        EXPECT_EQ(Ui::shows(&window, placeholder), c.typed.isEmpty());
        // Compares addresses to find the first row, which works because the loop variable is a
        // reference into the array; a copy would never match.
        if (&c == &cases[0]) {
            ScreenShots::save(&window, QStringLiteral("add_note_back_from_store_visit"));
        }
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddNoteTest, ANewNoteStartsAtFollowingAndTheCustomersLevelAndSendsTheirCodes) {
    struct Case {
        int markLevel;
        int levelIndex;
        QString levelTitle;
    };
    // A customer with level -1 opens on the first segment, just like one with level 0; the other
    // levels select the segment of the same index.
    const QList<Case> cases{{-1, 0, "#-未知"}, {0, 0, "#-未知"}, {2, 2, "A-2周"}, {4, 4, "C-3个月"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markLevel);
        // The delegate outlives the case, and exactly one saved note is expected below.
        saved.added.clear();
        AddNote* editor = newNote(c.markLevel);
        EXPECT_EQ(editor->stateSegment()->selectedSegmentIndex(), 0);
        EXPECT_EQ(editor->levelSegment()->selectedSegmentIndex(), c.levelIndex);
        EXPECT_EQ(editor->levelSegment()->titleForSegment(c.levelIndex), c.levelTitle);
        EXPECT_TRUE(editor->stateSegment()->isEnabled());
        EXPECT_EQ(editor->nameLabel()->text(), "林海");
        EXPECT_FALSE(editor->placeHolder()->isHidden()) << "an empty note shows the placeholder";
        // Save is pressed with nothing typed: an empty note is accepted and handed on as an empty
        // text.
        Finger::tap(editor->saveBtn());
        ASSERT_EQ(saved.added.size(), 1);
        EXPECT_FALSE(saved.added.first().id);
        EXPECT_EQ(saved.added.first().level, c.levelIndex);
        // The state handed on is not simply the segment's index: index 0 goes out as 1, while the
        // edit test below gets 3 for index 3.
        EXPECT_EQ(saved.added.first().state, 1) << "跟进 is sent as 跟进中";
        EXPECT_EQ(saved.added.first().content, "");
        EXPECT_EQ(stack->topViewController(), tabs) << "the editor closes at once";
    }
    // One event for each save, so the total matches the number of cases.
    EXPECT_EQ(recorded("Click_WriteDone"), cases.size());
}

// With both bars off only the text can change, so the level and state handed on have to be the
// ones the editor was opened with.
TEST_F(AddNoteTest, AnEditOpensOnTheNotesOwnStateAndLevelWithBothBarsOff) {
    const TraceDetailEntity note = ownNote();
    AddNote* editor = show(AddNote::initTraceModifyWithEntity(note, QStringLiteral("林海"), QString(), 3, 3,
                                                              bookEntry(), 1));
    EXPECT_EQ(editor->stateSegment()->selectedSegmentIndex(), 3);
    EXPECT_EQ(editor->levelSegment()->selectedSegmentIndex(), 3);
    EXPECT_FALSE(editor->stateSegment()->isEnabled());
    EXPECT_FALSE(editor->levelSegment()->isEnabled());
    EXPECT_EQ(editor->textview()->text(), note.content);
    EXPECT_TRUE(editor->placeHolder()->isHidden());
    editor->textview()->setText(QStringLiteral("客户改变主意，下周再来。"));
    editor->pressSave();
    ASSERT_EQ(saved.edited.size(), 1);
    EXPECT_EQ(saved.edited.first().id, 5102);
    EXPECT_EQ(saved.edited.first().level, 3);
    EXPECT_EQ(saved.edited.first().state, 3);
    EXPECT_EQ(saved.edited.first().content, "客户改变主意，下周再来。");
}

TEST_F(AddNoteTest, TheNoteKeeps140UnitsAndACompositionGoesOnOverAFullNote) {
    AddNote* editor = newNote();
    TextView* note = editor->textview();
    // The limit counts UTF-16 units, and this character takes one, so 200 characters are cut to
    // 140.
    paste(note, QString(200, QChar(u'试')));
    EXPECT_EQ(note->text().size(), 140);
    EXPECT_EQ(editor->numLabel()->text(), "140");
    // A full note still has the colour of one within the limit; 140 itself is allowed.
    EXPECT_EQ(editor->numLabel()->textColor(), KQFlatSettings::noteCountWithin());

    note->setText(QString(139, QChar(u'试')));
    // One event carries both a commit and a composition still under way. With 139 units written
    // there is room for one: 中 goes in, 文字 is dropped, and the "xin" being composed stays open
    // without counting towards the 140.
    QInputMethodEvent partly(QStringLiteral("xin"), {});
    partly.setCommitString(QStringLiteral("中文字"));
    QCoreApplication::sendEvent(note->editor(), &partly);
    ASSERT_TRUE(note->hasMarkedText()) << "the pinyin under way stays";
    EXPECT_EQ(note->text(), QString(139, QChar(u'试')) + QStringLiteral("中")) << "the commit fills the room left";
    EXPECT_EQ(editor->numLabel()->text(), "140");
    QInputMethodEvent done;
    // Commits with no composition text, which ends the one under way. The note is full by now, so
    // 心 finds no room and the text stays as it was.
    done.setCommitString(QStringLiteral("心"));
    QCoreApplication::sendEvent(note->editor(), &done);
    EXPECT_FALSE(note->hasMarkedText());
    EXPECT_EQ(note->text(), QString(139, QChar(u'试')) + QStringLiteral("中"));
    EXPECT_EQ(editor->numLabel()->textColor(), KQFlatSettings::noteCountWithin());
}

TEST_F(AddNoteTest, AnEmojiPastTheLimitStaysOutWholeAndSaveSendsTheNoteAsShown) {
    AddNote* editor = newNote();
    TextView* note = editor->textview();
    // Leaves room for one unit, while the emoji takes two as a surrogate pair. Cutting at 140
    // would keep half of the pair, so the emoji has to be refused as a whole and the count stays
    // at 139.
    const QString written(139, QChar(u'试'));
    paste(note, written);
    paste(note, QString::fromUtf8("😀"));
    EXPECT_EQ(note->text(), written);
    EXPECT_EQ(editor->numLabel()->text(), "139");
    Finger::tap(editor->saveBtn());
    ASSERT_EQ(saved.added.size(), 1);
    EXPECT_EQ(saved.added.first().content, written);
}

// A message only tells: a tap on it reaches the note beneath, which then takes what is typed,
// and Save hands that on. A wait keeps the tap: the full one over the whole window, the one
// with a text over its box.
TEST_F(AddNoteTest, ATapOnAMessageReachesTheNoteAndAWaitKeepsIt) {
    struct Case {
        ZRPromptType type;
        QString text;
        bool reachesNote;
    };
    const Case cases[] = {
        {ZRPromptTypes::OneLineOnlyEx, LoadTouchLock::kSlowText, true},
        {ZRPromptTypes::WaitingViewFull, QString(), false},
        {ZRPromptTypes::WaitingTextOnly, QStringLiteral("加载中..."), false},
    };
    activate();
    ZRPrompt& prompts = ZRPrompt::shareInstance();
    const QPointF middle = window.bounds().center();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        saved.added.clear();
        AddNote* editor = newNote();
        TextView* note = editor->textview();
        // The tap proves something only if its point lies over both the note and the prompt, so
        // both are checked before it.
        ASSERT_TRUE(note->convertRect(note->bounds(), nullptr).contains(middle));
        prompts.showPromptWithType(c.type, 60, c.text);
        ASSERT_EQ(prompt()->type, c.type);
        ASSERT_TRUE(prompts.maskView()->frame().contains(middle)) << "the prompt lies over the note";

        // Sent to the window and not to the note, so that the view lying on top at that point
        // decides who gets the tap.
        Finger::tap(&window, middle);
        ASSERT_EQ(note->isFirstResponder(), c.reachesNote);
        if (c.reachesNote) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
            EXPECT_EQ(note->text(), "abc");
            Finger::tap(editor->saveBtn());
            ASSERT_EQ(saved.added.size(), 1);
            EXPECT_EQ(saved.added.first().content, "abc");
        }
        prompts.hidePromptWithType(c.type);
        // Hiding may take a moment; the prompt has to be gone before the next case opens its
        // editor and shows its own.
        ASSERT_TRUE(waitFor([] { return !prompt(); }));
        stack->popToRootViewControllerAnimated(false);
    }
}

// Return acts as the end of editing: it gives up the focus and adds no line break to the note.
TEST_F(AddNoteTest, ReturnEndsEditingWithoutABreak) {
    activate();
    AddNote* editor = newNote();
    TextView* note = editor->textview();
    note->becomeFirstResponder();
    ASSERT_TRUE(note->isFirstResponder());
    QTest::keyClicks(note->editor(), QStringLiteral("ab"));
    QTest::keyClick(note->editor(), Qt::Key_Return);
    EXPECT_EQ(note->text(), "ab");
    EXPECT_FALSE(note->isFirstResponder());
}

// A clipboard whose owner gives its text once: a second read finds the text gone, as when the
// program that copied it answers one request and then quits.
class AnswersOnce : public QMimeData {
public:
    explicit AnswersOnce(QString text) : text_(std::move(text)) {}
    // Goes on offering plain text after the text has been given, so a reader that asks only for
    // the formats still expects to find some.
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        // The type is compared first, so a request for another type does not use up the answer.
        // The first request for the text finds the flag false and sets it; later ones find it true
        // and get nothing.
        if (mimeType != QStringLiteral("text/plain") || std::exchange(answered_, true)) {
            return QVariant();
        }
        return text_;
    }

private:
    QString text_;
    // Mutable because Qt asks for the data through a const method, which has to remember that it
    // has answered.
    mutable bool answered_ = false;
};

// The paste key reads the clipboard once: what it gave lands after the typed words; a clipboard
// that is empty, or whose owner no longer answers, adds nothing and the typed words stay.
TEST_F(AddNoteTest, ThePasteKeyReadsTheClipboardOnceAndKeepsTheTypedWords) {
    struct Case {
        const char* name;
        // Run after the typing and right before the paste, so no earlier step can use up an answer
        // given only once.
        std::function<void()> fill;
        QString shown;
    };
    const Case cases[] = {
        {"an owner that answers once",
         [] { QGuiApplication::clipboard()->setMimeData(new AnswersOnce(QStringLiteral("周末到店试驾"))); },
         QStringLiteral("abc周末到店试驾")},
        {"an empty clipboard", [] { QGuiApplication::clipboard()->clear(); }, QStringLiteral("abc")},
        {"an owner gone",
         [] {
             auto* gone = new AnswersOnce(QStringLiteral("周末到店试驾"));
             // Uses up the single answer before the clipboard gets the object, which then offers
             // text but has none to give. The clipboard takes ownership, so the object is not
             // deleted here.
             gone->text();
             QGuiApplication::clipboard()->setMimeData(gone);
         },
         QStringLiteral("abc")},
    };
    activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddNote* editor = newNote();
        TextView* note = editor->textview();
        note->becomeFirstResponder();
        QTest::keyClicks(note->editor(), QStringLiteral("abc"));
        c.fill();

        QTest::keySequence(note->editor(), QKeySequence::Paste);

        EXPECT_EQ(note->text(), c.shown);
        // The count follows the pasted text too: three letters and six characters make 9, and
        // without a paste it stays at 3.
        EXPECT_EQ(editor->numLabel()->text(), QString::number(c.shown.size()));
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddNoteTest, TheLayoutFollowsTheScreen) {
    struct Case {
        int height;
        double noteHeight;
        double editingHeight;
        double shift;
    };
    activate();
    // On the 568 screen the note shrinks from 250 to 60 during editing and the view stays put. On
    // the 480 screen it shrinks from 200 to 25 and the whole view also moves up by 50.
    for (const Case& c : QList<Case>{{568, 250, 60, 0}, {480, 200, 25, 50}}) {
        SCOPED_TRACE(c.height);
        // Resized before the editor is built, so the editor is laid out for this height from the
        // start.
        window.resize(320, c.height);
        AddNote* editor = newNote();
        const QRectF note = editor->textview()->frame();
        EXPECT_EQ(note, QRectF(19, 177, 280, c.noteHeight));
        EXPECT_EQ(editor->stateSegment()->frame(), QRectF(59, 84, 160, 30));
        EXPECT_EQ(editor->levelSegment()->frame(), QRectF(59, 129, 240, 30));
        EXPECT_EQ(editor->nameLabel()->frame().topLeft(), QPointF(67, 17));
        // The count sits 3 below the note, so it follows the note's height: its top is 177 + 250 +
        // 3 = 430 on the taller screen and 380 on the shorter.
        EXPECT_EQ(editor->numLabel()->frame(), QRectF(19, 177 + c.noteHeight + 3, 252, 12));
        EXPECT_EQ(editor->daodianSection()->frame(), QRectF(20, 119, 300, 23));
        EXPECT_EQ(editor->cameStoreController()->customTableView()->frame(), QRectF(10, 142, 300, 400));
        // The resting position is read and not assumed, so the move up and the return are both
        // measured from where the view really lay.
        const double top = editor->view()->frame().y();
        editor->textview()->becomeFirstResponder();
        EXPECT_EQ(editor->textview()->frame().height(), c.editingHeight);
        EXPECT_EQ(editor->view()->frame().y(), top - c.shift);
        editor->textview()->resignFirstResponder();
        EXPECT_EQ(editor->textview()->frame().height(), c.noteHeight);
        EXPECT_EQ(editor->view()->frame().y(), top);
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddNoteTest, ADealThatFailsItsCheckKeepsTheEditorWithSaveOn) {
    AddNote* editor = newNote();
    editor->stateSegment()->setSelectedSegmentIndex(2);
    editor->pressState();
    // In the deal state Save goes to the deal form, which first receives the customer's name and
    // phone and then checks itself. Nothing else was filled in, so the check fails, the editor
    // stays open and the delegate hears nothing.
    Finger::tap(editor->saveBtn());
    EXPECT_EQ(editor->clinchDealController()->customerName(), "林海");
    EXPECT_EQ(editor->clinchDealController()->customerPhoneNum(), "13912345678");
    EXPECT_TRUE(editor->saveBtn()->isEnabled()) << "the form answered with a failure";
    EXPECT_EQ(stack->topViewController(), editor);
    EXPECT_TRUE(saved.added.isEmpty());
}

TEST_F(AddNoteTest, ADealEditLoadsTheDealIntoTheForm) {
    DealEntity deal;
    // Only the ID is set; the editor uses it to ask the server for the deal, which is why the test
    // waits below.
    deal.ID = kOwnDealId;
    AddNote* editor = show(AddNote::initDealSuccessModifyWith(deal, QStringLiteral("林海"), kOwnDealId));
    EXPECT_EQ(editor->stateSegment()->selectedSegmentIndex(), 2);
    EXPECT_FALSE(editor->stateSegment()->isEnabled());
    EXPECT_FALSE(editor->clinchDealController()->customTableView()->isHidden());
    EXPECT_TRUE(editor->clinchDealController()->isEdit());
    // The optional stays empty until the server's answer is in, so it must not be read before this
    // wait.
    ASSERT_TRUE(waitFor([&] { return editor->dealSuccessNetworkEntity().has_value(); }));
    EXPECT_EQ(editor->dealSuccessNetworkEntity()->ID, kOwnDealId);
    EXPECT_EQ(editor->clinchDealController()->customerName(), "林海");
    // The deal's ID travels under the name contactid.
    EXPECT_EQ(server.lastRequest("getdealinfo")->param("contactid"), QString::number(kOwnDealId));
}

TEST_F(AddNoteTest, ASuccessfulStoreVisitCheckClosesTheEditorAndAFailedOneEnablesSave) {
    AddNote* editor = newNote();
    // Turned off by hand, so the failure callback has something to undo.
    editor->saveBtn()->setEnabled(false);
    editor->checkCodeOfBuyingCarsFail();
    EXPECT_TRUE(editor->saveBtn()->isEnabled());
    // Called directly, with no visit form filled in: success alone closes the editor, without
    // waiting for anything else.
    editor->checkCodeOfBuyingCarsSuccess();
    EXPECT_EQ(stack->topViewController(), tabs);
}

} // namespace
