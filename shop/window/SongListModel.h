#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <vector>

#include "core/CodePage.h"
#include "shop/SongRecord.h"

namespace tunovex {

// The rows of a song list (result list or cart): six columns from the song's six fields, an icon
// before the song number, and the header marks of the sorted column.
class SongListModel : public QAbstractTableModel {
public:
    struct Column {
        const char* heading;
        Qt::Alignment alignment;
        int width;
    };
    static const std::array<Column, kSongFieldCount> kColumns;

    explicit SongListModel(QObject* parent = nullptr);

    // Field texts are code-page bytes; without a code page they show as Latin-1.
    void SetCodePage(const CodePage* codePage) { codePage_ = codePage; }
    void SetItemIcon(const QIcon& icon);

    void Clear();
    void Append(const SongRecord& song);
    void Assign(std::vector<SongRecord> songs);
    void Sort(SongField column, bool ascending);
    const std::vector<SongRecord>& songs() const { return songs_; }

    // Puts `bitmap` on the header of `column`. With `resetOthers` every other header loses its
    // mark, and all headers become plain left-aligned text.
    void SetHeaderMark(int column, int bitmap, bool resetOthers);
    // The bitmap on a header, 0 for none.
    int headerMark(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString Text(const std::string& bytes) const;

    std::vector<SongRecord> songs_;
    const CodePage* codePage_ = nullptr;
    QIcon itemIcon_;
    std::array<int, kSongFieldCount> headerMarks_{};
    std::array<Qt::Alignment, kSongFieldCount> headerAlignments_{};
};

}  // namespace tunovex
