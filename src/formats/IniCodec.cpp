/*
 * Turns the settings records into bytes and back. Writer and Reader offer the same two operations,
 * integer and text, and a single template lists the fields in file order for both, so the two
 * directions cannot drift apart. The cell table follows that list and is handled separately by the
 * encoding and decoding functions, which must keep the same order as each other.
 */
#include "formats/IniCodec.h"

#include "text/BoardSize.h"
#include "text/Cp932.h"

#include <QtEndian>

#include <type_traits>

namespace {

class Writer
{
public:
    template <typename T> void integer(T value)
    {
        // The field's own type sets its width in the file, so changing a type in the records
        // changes the format. An int32_t 0x00C0FFC0 is stored as C0 FF C0 00.
        static_assert(std::is_integral_v<T>);
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_out.append(raw, sizeof raw);
    }

    void text(const QString& value)
    {
        // The cut comes before the count is written, so the count fits 16 bits and matches the
        // bytes that follow.
        const QByteArray bytes = Cp932::fromUnicode(value).left(IniCodec::MaxTextBytes);
        integer(static_cast<uint16_t>(bytes.size()));
        m_out.append(bytes);
    }

    QByteArray bytes() const { return m_out; }

private:
    QByteArray m_out;
};

class Reader
{
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}

    template <typename T> void integer(T& value)
    {
        static_assert(std::is_integral_v<T>);
        if (!take(sizeof(T))) {
            value = 0;
            return;
        }
        // take() has already moved m_pos past the field, hence the step back by its size.
        value = qFromLittleEndian<T>(m_in.constData() + m_pos - qsizetype(sizeof(T)));
    }

    void text(QString& value)
    {
        uint16_t n = 0;
        integer(n);
        // If the count itself was cut off, n is 0, yet take(0) still fails because the end has
        // been passed.
        if (!take(n)) {
            value.clear();
            return;
        }
        value = Cp932::toUnicode(m_in.mid(m_pos - n, n));
    }

    bool pastEnd() const { return m_pastEnd; }

private:
    // Consumes n bytes when they are all there; once the end is reached nothing more is read.
    bool take(qsizetype n)
    {
        // Once a read fails, all later ones fail too. Otherwise, with 3 bytes left, a 4-byte field
        // would fail and a 2-byte field after it would pick up bytes that are not its own.
        if (m_pastEnd || m_in.size() - m_pos < n) {
            m_pastEnd = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    // A reference, so the bytes must outlive the reader.
    const QByteArray& m_in;
    qsizetype m_pos = 0;
    bool m_pastEnd = false;
};

// One walk over the fields in file order serves both directions.
template <typename Io, typename Data> void walk(Io& io, Data& d)
{
    // The order of these statements is the file format: moving, adding or dropping one shifts
    // every field after it. Data is const when writing and changeable when reading.
    io.text(d.dir.fareFolder);
    io.text(d.dir.tapeFolder);

    io.integer(d.panel.Check1);
    for (auto& c : d.panel.Command5)
        io.integer(c);
    io.integer(d.panel.Combo2);
    io.integer(d.panel.Check2);
    for (int index : Option3FileOrder)
        io.integer(d.panel.Option3[index]);
    for (auto& t : d.panel.txtSelectPanel)
        io.text(t);

    for (auto& c : d.digits.Command8)
        io.integer(c);
    for (const InfoDigitField& field : InfoDigitFileOrder)
        io.integer(field.kind == InfoDigitField::Check ? d.digits.Check3[size_t(field.index)]
                                                       : d.digits.Combo4[size_t(field.index)]);

    for (auto& c : d.chimei.Command9)
        io.integer(c);
    io.integer(d.chimei.Combo3);
    io.integer(d.chimei.Check4);

    auto& s = d.sound;
    // Texts and options are interleaved in the file, so these cannot be folded into one loop per
    // array.
    io.text(s.txtSelectSound[0]);
    io.text(s.txtSelectSound[1]);
    io.integer(s.Option2[0]);
    io.integer(s.Option2[1]);
    io.integer(s.Option6[0]);
    io.integer(s.Option6[1]);
    io.text(s.txtSelectSound[7]);
    io.integer(s.Combo1);
    io.text(s.txtSelectSound[8]);
    io.text(s.txtSelectSound[9]);
    io.text(s.txtSelectSound[10]);
    io.integer(s.Option2[2]);
    io.integer(s.Option2[3]);
    io.integer(s.Option7[0]);
    io.integer(s.Option7[1]);
    for (int i = 3; i <= 6; ++i)
        io.text(s.txtSelectSound[i]);

    io.integer(d.seiriken.chkUseSeiriPrev);
    io.text(d.seiriken.txtSeiriPlgDir);
    for (auto& o : d.seiriken.Option4)
        io.integer(o);
    io.text(d.seiriken.Label10);

    io.integer(d.ctrl.frameIndex);
    io.integer(d.ctrl.HScroll1[0]);
    io.integer(d.ctrl.HScroll1[1]);
    io.integer(d.ctrl.Check2);
    io.integer(d.ctrl.Check4);
    io.integer(d.ctrl.left);
    io.integer(d.ctrl.top);

    io.integer(d.form.left);
    io.integer(d.form.top);

    for (auto& c : d.custColors)
        io.integer(c);
}

} // namespace

namespace IniCodec {

QByteArray encode(const IniData& data)
{
    Writer w;
    walk(w, data);
    // With empty texts the walk writes 236 bytes, this count 2 and the cells 120 * 6 = 720, which
    // makes EmptyTextsLength, 958.
    w.integer(static_cast<int16_t>(BoardSize::CellCount));
    for (const DegitSetInfo& cell : data.cells) {
        w.integer(cell.Shift);
        w.integer(cell.ZeroMode);
        w.integer(cell.FillZero);
    }
    return w.bytes();
}

IniData decode(const QByteArray& bytes, bool* truncated)
{
    IniData data;
    Reader r(bytes);
    // Overwrites the records' starting values even where the file is short: a missing Check1
    // becomes 0, not its default 1.
    walk(r, data);
    int16_t count = 0;
    // The read is still needed to move past the two bytes before the first cell.
    r.integer(count); // not trusted: the table always has 120 entries
    for (DegitSetInfo& cell : data.cells) {
        r.integer(cell.Shift);
        r.integer(cell.ZeroMode);
        r.integer(cell.FillZero);
    }
    if (truncated)
        *truncated = r.pastEnd();
    return data;
}

} // namespace IniCodec
