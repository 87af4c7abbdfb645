#pragma once

#include "platform/ui/View.h"

class ImageView;
class Label;
class TableView;

// One row of a table: a content view for the row's own subviews, optional text labels and
// an image in the standard styles, a background view, a selected background view shown
// while the row is pressed or selected, an accessory at the right and a separator line.
// Cells with a reuse identifier are recycled by their table once their row leaves the screen.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Subtitle };
    enum class SelectionStyle { None, Gray };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = QString());

    QString reuseIdentifier() const { return reuseIdentifier_; }
    Style style() const { return style_; }
    TableView* tableView() const;

    View* contentView() const { return contentView_; }
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();

    View* backgroundView() const { return backgroundView_; }
    void setBackgroundView(View* view);
    // The default one, in light grey, is made when first needed.
    View* selectedBackgroundView();
    void setSelectedBackgroundView(View* view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style);
    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    View* accessoryView() const { return accessoryView_; }
    void setAccessoryView(View* view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // The separator line at the bottom, set by the table from its separator style.
    void setSeparatorShown(bool shown, const QColor& color, double leftInset);

    // A cell without a reuse identifier is deleted when its row leaves the screen, unless it
    // is kept: then it only hides, for a screen that keeps its own cells per row.
    bool isKeptWhenOffScreen() const { return keptWhenOffScreen_; }
    void setKeptWhenOffScreen(bool kept) { keptWhenOffScreen_ = kept; }

    // Called when the table hands the cell out again for another row.
    virtual void prepareForReuse();

    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

protected:
    void layoutSubviews() override;

private:
    void replaceView(View*& slot, View* view);
    void showSelection();
    // The table's delegate may keep a row from lighting up, and so from being selected.
    bool highlightAllowed() const;

    Style style_;
    QString reuseIdentifier_;
    View* contentView_;
    View* backgroundView_ = nullptr;
    View* selectedBackgroundView_ = nullptr;
    View* accessoryView_ = nullptr;
    View* separator_;
    Label* textLabel_ = nullptr;
    Label* detailTextLabel_ = nullptr;
    ImageView* imageView_ = nullptr;
    ImageView* accessoryImage_ = nullptr;
    SelectionStyle selectionStyle_ = SelectionStyle::Gray;
    AccessoryType accessoryType_ = AccessoryType::None;
    bool selected_ = false;
    bool highlighted_ = false;
    bool touchRefused_ = false;
    bool keptWhenOffScreen_ = false;
};
