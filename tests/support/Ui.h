#pragma once

#include <QString>

#include <QList>

class QWidget;
class TextField;
class View;
class Window;

// Finds what a window shows and works it as a user would: by the text on it or its object
// name, pressing with a Finger and typing with Qt Test key events. Only widgets the user can
// see count, and of several matches the one a finger at its centre would touch comes first.
class Ui {
public:
    // A label, a button's current title, or a text field's text or placeholder equal to `text`.
    static QWidget* findByText(QWidget* root, const QString& text);
    static QWidget* findByObjectName(QWidget* root, const QString& name);
    static bool shows(QWidget* root, const QString& text) { return findByText(root, text) != nullptr; }

    // Taps the widget showing `text`; false when nothing shows it.
    static bool press(QWidget* root, const QString& text);
    // Taps the field (which makes it edit) and types `text` key by key; a character beyond ASCII
    // (an emoji whole) arrives as an input method's commit, as from a Chinese keyboard.
    static void typeInto(TextField* field, const QString& text);
    // Finds the field by its text or placeholder and types into it; false when none shows it.
    static bool typeInto(QWidget* root, const QString& fieldText, const QString& text);
    // Empties the field as a user would, deleting key by key.
    static void clear(TextField* field);

    // The window's overlays that show; the prompt queue keeps its mask there, hidden, between
    // prompts.
    static QList<View*> shownOverlays(const Window* window);
};
