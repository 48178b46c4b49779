// One "key: value" line of a card: a muted key column of fixed minimum width and a value that
// wraps. A value longer than kMaxShownCharacters shows its head and "…".
#pragma once

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <vector>

class QLabel;

namespace hmr {

class KeyLabel;

class KeyValueRow final : public QWidget {
    Q_OBJECT

public:
    KeyValueRow(const QString& key, const QString& value, QWidget* parent = nullptr);

    void set_value(const QString& value);
    // The value as shown, cut like the label.
    QString value() const;

    // Lines up the values of `rows` in one column: each key takes the width of the widest, where
    // one key is longer than the minimum the others keep. Asked of the keys as the layout sizes
    // them, so the fonts the style sheet gives count and nothing is laid out twice.
    static void align_keys(std::initializer_list<KeyValueRow*> rows);

private:
    QString key;
    KeyLabel* key_label = nullptr;
    QLabel* value_label = nullptr;
};

}  // namespace hmr
