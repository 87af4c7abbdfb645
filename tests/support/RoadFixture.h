#pragma once

#include "app/AppDelegate.h"
#include "customers/CustomerBookEntity.h"
#include "support/EndToEndFixture.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class AddNote;
class BaseNavigationController;
class ContactDetailEntity;
class CustomerBook;
class CustomerDetail;
class CustomerSearchResults;
class TraceDetailEntity;

// A salesperson's road through the app's real window on a book the fake server holds: sign in
// by typing, open "我的客户" and a customer's page, lose and regain the network, quit and start
// again on the same home. The dialler is a stand-in that records the numbers called.
//
// The steps work whether or not the test drives the foundation's timers: where the window
// waits on a short delay (the download bar's fade, the page's end of loading) they move the
// Clock by that delay once the wait has begun.
class RoadFixture : public EndToEndFixture {
protected:
    explicit RoadFixture(FakeData data);

    void SetUp() override;
    void TearDown() override;

    // The app starts on the current home, as after a tap on its icon.
    void launch();
    // The app goes as a quit would: its window and screens, the worker's timer, the open files.
    void quit();

    // Types `phone` (over the last number the field remembers) and the demo password on the
    // sign-in screen and waits for the tabs.
    void signIn(const QString& phone);
    // The first sign-in on a fresh home: launch, sign in as the demo salesperson and tap away
    // the guide laid over the tabs.
    void signInFirstTime();
    // "我" and its sign-out button, which lies below the tab bar until the menu is pushed up.
    void signOut();

    CustomerBook* book() const;
    // Opens "我的客户" and waits until its lists are built and its controls free.
    void openBook();
    // Presses the customer's row in "最近联系" and waits for their page, loaded.
    void openCustomer(const CustomerBookEntity& entry);
    // Opens the book and the first customer of "最近联系", who becomes `customer`.
    void openFirstRecentCustomer();
    void goBackToBook();

    // Types `name` into the book's search and picks "我的客户"; waits for its results.
    void searchTheBook(const QString& name);
    // Taps the first row of a list of search results.
    void tapFirstResult(CustomerSearchResults* results);
    // The stack of the search overlay's window, while one is open.
    static BaseNavigationController* searchStack();
    // Taps the first result of the book's search and waits for its page, loaded, in the search
    // overlay, which becomes `page`; the guide the first page lays over the window is tapped away.
    void openFirstSearchResult();

    // Taps the follow-up editor's text and types `text` into it as an input method commits it.
    void typeNote(AddNote* editor, const QString& text);
    // On the page: its follow-up button, `note` typed, a picture named `pictureBeforeSaving` of the
    // filled editor (when given), save pressed, and the page on top again.
    void writeFollowUp(const QString& note, const QString& pictureBeforeSaving = {});

    // The network goes: its status says so and every connection to `path` is dropped.
    void networkGoes(const QString& path);
    // The network comes back: the change of status starts the worker's pass.
    void networkComesBack();

    // The passes that followed a failure have ended and the cloud button shows none running.
    static bool workerIdle();
    // Every request of the app's API client answered and its callbacks run, and no download of
    // the book under way: moving driven timers on then times nothing out.
    static bool apiQuiet();

    // The page's contact rows at `time` (seconds), whether made here, read from the queue or
    // sent by the server: how many, and whether any shows the not-uploaded mark.
    struct ContactRows {
        int made = 0;     // made on the device, or waiting in its queue
        int received = 0; // from the server's timeline
        bool marked = false;
    };
    ContactRows contactRowsAt(qint64 time) const;
    std::shared_ptr<ContactDetailEntity> lastMadeContact() const;
    std::shared_ptr<TraceDetailEntity> noteWith(const QString& content) const;

    qsizetype queuedContacts() const;
    qsizetype queuedNotes() const;
    int serverNotes(const QString& content);
    qint64 userIdOf(const QString& phone);

    std::unique_ptr<AppDelegate> app;
    CustomerBookEntity customer;
    QPointer<CustomerDetail> page;
    QStringList dialled;

private:
    static void closeDatabases();
    // Moves the driven timers by `seconds`; nothing when the wall clock drives them.
    static void driveTimers(double seconds);
};
