#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

Run from anywhere: python3 tests/fuzz/make_seeds.py. Files the fuzzers add to the corpora
(reproducers of findings, minimised interesting inputs) are kept beside these seeds.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def put(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def bcd(mhz):
    v = round(mhz * 100000)
    out = b''
    for k in range(4):
        pair = (v // 100 ** (3 - k)) % 100
        out += bytes([(pair // 10) << 4 | pair % 10])
    return out


def slot(rx, offset=0.0, b9=0x22, b10=0, b11=0, txc=9, rxc=9, txd=19, rxd=19, busy=0,
         name=b''):
    s = bcd(rx) + bcd(offset) + b'\x00' + bytes([b9, b10, b11, txc, rxc, txd, rxd, busy])
    s += (name + b' ' * 6)[:6] if name else b'\x00' * 6
    return s + b'\x00' * (32 - len(s))


def checksum(address, data):
    return (address >> 8 & 0xFF) + (address & 0xFF) + len(data) + sum(data) & 0xFF


def data_frame(address, data):
    return (b'W' + bytes([address >> 8 & 0xFF, address & 0xFF, len(data)]) + data +
            bytes([checksum(address, data), 0x06]))


def datafile_seeds():
    init = open(os.path.join(ROOT, 'data', 'Init', 'MZ-402T_2.dat'), 'rb').read()
    assert len(init) == 19362
    put('datafile', 'init_band2.dat', init)
    put('datafile', 'model_blank_padded.dat', b'MZ-402T ' + init[8:])
    put('datafile', 'model_error.dat', b'MZ-401T ' + init[8:])
    put('datafile', 'version_error.dat', init[:10] + b'V101' + init[14:])
    put('datafile', 'one_byte_short.dat', init[:-1])
    put('datafile', 'longer_file.dat', init + b'\xff' * 40)
    put('datafile', 'header_only.dat', init[:162])
    put('datafile', 'empty.dat', b'')
    # Band 4, odd values in every field, reserved bytes set, a NUL inside a name.
    rec = bytearray(init)
    struct.pack_into('<h', rec, 8, 4)
    for k in range(200):
        base = 162 + 96 * k
        struct.pack_into('<hhhdd', rec, base, k, 1 if k % 3 else 0, k & 1,
                         420.0 + k * 0.0125, 5.0)
        for f in range(18):
            struct.pack_into('<h', rec, base + 22 + 2 * f, (k * 7 + f * 13) % 600 - 50)
        rec[base + 58:base + 64] = b'CH\x00' + bytes([0x30 + k % 10]) + b'  '
        rec[base + 64:base + 96] = bytes((k + j) & 0xFF for j in range(32))
    put('datafile', 'band4_odd_values.dat', bytes(rec))
    # Frequencies that are not numbers, infinite or far outside any band.
    rec2 = bytearray(init)
    for k, v in enumerate([float('nan'), float('inf'), -1e300, 1e300, -0.0, 5e-324]):
        struct.pack_into('<hhhdd', rec2, 162 + 96 * (k + 1), k + 1, 1, 1, v, v)
    put('datafile', 'odd_frequencies.dat', bytes(rec2))
    # Damaged channel numbers: the VFO's record numbered 9, channel 1's numbered 0.
    rec3 = bytearray(init)
    struct.pack_into('<h', rec3, 162, 9)
    struct.pack_into('<h', rec3, 162 + 96, 0)
    struct.pack_into('<h', rec3, 162 + 96 * 7, -300)
    put('datafile', 'damaged_channel_numbers.dat', bytes(rec3))


def image_seeds():
    # Compact layout: bitmaps 64, settings 0x3300..0x338F, dealer block 256, VFO, slots.
    inuse = b'\x07' + b'\x00' * 24 + b'\x00' * 7
    scan = b'\x05' + b'\x00' * 31
    settings = bytearray(144)
    settings[0:6] = b'HELLO\x00'
    settings[0x10:0x13] = b'\x00\x01\x00'
    settings[0x40:0x50] = bytes([1, 1, 3, 0, 5, 2, 0, 0, 1, 0, 3, 0, 1, 2, 0x41, 0])
    settings[0x80:0x89] = bytes([0, 1, 2, 3, 0, 1, 0, 0, 0])
    dealer = bytearray(b'\xff' * 256)
    dealer[0:0x0F] = b'MZ-402T' + b'0105' + b'\x01\x05\x02\x01'
    dealer[0x4C:0x50] = b'1234'
    dealer[0x60:0x70] = b'DEALER01'.ljust(16, b'\x00')
    vfo = slot(445.0)
    slots = slot(430.0125, 5.0, name=b'CH-1') + slot(999.99999, 0.0, 0xFF, 0xFF, 0xFF,
                                                     255, 255, 255, 255, 255, b'ZZZZZZ')
    slots += bytes([0xFF] * 32)
    put('imagecodec', 'compact_three_channels', inuse + scan + bytes(settings) +
        bytes(dealer) + vfo + slots)
    put('imagecodec', 'compact_short', inuse + scan + bytes(settings[:20]))
    put('imagecodec', 'erased_radio', b'\xff' * 16384)
    image = bytearray(16384)
    for n in range(199):
        image[n * 32:n * 32 + 32] = slot(400.0 + n * 0.45, n * 0.01, n & 0xFF, n & 0x3F,
                                         n & 0x0F, n % 51, (n + 5) % 51, n, 255 - n, n & 1,
                                         bytes([0x41 + n % 26]) * (n % 7))
    image[0x1900:0x1920] = slot(489.995)
    image[0x3240:0x3280] = b'\xff' * 25 + b'\x7f' + b'\x00' * 6 + b'\xaa' * 25 + b'\x00' * 7
    image[0x3300:0x3390] = settings
    image[0x3D00:0x3E00] = dealer
    put('imagecodec', 'full_image_all_channels', bytes(image))


def frames_seeds():
    def seed(echo_index, address, change_at, change_by, rx):
        return bytes([echo_index, address >> 8, address & 0xFF, change_at, change_by]) + rx
    # echo lengths by index: 0, 1, 3, 4, 7, 22
    put('frames', 'handshake_ack', seed(4, 0, 0, 0, b'PROGRAMKV\x06'))
    put('frames', 'ident_reply', seed(1, 0, 3, 1, b'\x02IMZ-402T\x02V100\x00\x00\x06'))
    put('frames', 'ident_reply_nul_model',
        seed(1, 0, 9, 0, b'\x02IMZ-\x00402\x05V1\xff00\x00\x00\x06'))
    put('frames', 'password_block',
        seed(3, 0x3D40, 5, 0x80, b'R=@\x10' + data_frame(0x3D40, b'\x00' * 12 + b'12 \x00')))
    put('frames', 'data_frame_vfo',
        seed(3, 0x1900, 21, 0xFF, b'R\x19\x00\x10' + data_frame(0x1900, bytes(range(16)))))
    put('frames', 'data_frame_long_len',
        seed(3, 0x3D40, 0, 0, b'R=@\x10' + data_frame(0x3D40, bytes(range(40)))))
    put('frames', 'unit_ack', seed(5, 0x3300, 0, 0, data_frame(0x3300, b'\x11' * 16) + b'\x06'))
    put('frames', 'resend_request', seed(5, 0x3300, 0, 0, data_frame(0x3300, b'\x11' * 16) +
                                         b'\x0a'))
    put('frames', 'end_ack', seed(2, 0, 0, 0, b'END\x06'))
    put('frames', 'empty', b'')


def ini_seeds():
    def seed(picks, value, port_choice, text_key, contents):
        out = bytes(picks[:2]) + bytes([len(value)]) + value + bytes(picks[2:])
        return out + bytes([port_choice, 0, 7, text_key >> 8, text_key & 0xFF]) + contents
    lang = open(os.path.join(ROOT, 'data', 'language', 'english.ini'), 'rb').read()
    zh = open(os.path.join(ROOT, 'data', 'language', 'chinese.ini'), 'rb').read()
    # picks: section, key, probe section, probe key (indexes into the known names)
    put('inifile', 'english_language_file', seed([1, 7, 1, 8], b'Read done', 0, 2004, lang))
    put('inifile', 'chinese_language_file', seed([2, 8, 1, 7], b'\x90\x91', 1, 9001, zh))
    put('inifile', 'chinese_as_gbk', seed([1, 7, 1, 7], b'x', 2, 2004,
                                          zh.decode('utf-8').encode('gbk', 'replace')))
    setup = b'[language]\r\nIsFirstRun=1\r\ncomPort=3\r\n'
    put('inifile', 'setup_file', seed([0, 3, 0, 4], b' 7 ', 0, 1, setup))
    put('inifile', 'setup_file_bom_lf', seed([5, 3, 0, 3], b'=;[]', 3, 1,
                                             b'\xef\xbb\xbf; comment\n[ Language ]\ncomport = COM12\n'))
    put('inifile', 'duplicate_sections', seed([0, 3, 0, 3], b'/dev/pts/4', 2, 0,
                                              b'comPort=9\r[language]\r[language]\rcomPort=5\r'
                                              b'[other]\rcomPort=6\r[language]\rcomPort=8\r'))
    put('inifile', 'no_file_contents', seed([0, 4, 1, 7], b'', 0, 0, b''))
    put('inifile', 'latin1_bytes', seed([1, 7, 1, 7], b'\xa0\xfe', 0, 2004,
                                        b'[OTHER]\n2004=caf\xe9 \xff\xfe\n'))


def engine_seeds():
    # Byte layout of fuzz_transferengine.cpp: header (extra channels, password), then
    # events. A reply event is: 0, choice (0 or 1: what the state waits for), the reply's own
    # bytes, damage 0; the request the engine sends next takes one byte (0: written).
    def reply(own=b'', choice=0):
        return bytes([0, choice]) + own + b'\x00'
    written = b'\x00'
    header = bytes([0, 1])
    hs, ident, pw = reply() + written, reply(b'\x00') + written, reply(b'\x00') + written
    frame = reply(b'\x00' + bytes(16)) + written
    end_ack = reply()
    start_read = bytes([9, 0, 200, 1, 1]) + written
    read = header + start_read + hs + ident + pw + frame * 10 + end_ack + b'\x01'
    put('transferengine', 'read_clean', read)
    tick = bytes([5])
    put('transferengine', 'read_with_time_outs',
        header + start_read + tick + written + hs + ident + tick + written + pw + frame * 3 +
        tick + written + frame * 7 + end_ack + b'\x01')
    start_write = bytes([9, 1, 200, 1, 1]) + written
    ack = reply(choice=1) + written
    resend = reply(choice=0) + written
    put('transferengine', 'write_clean',
        header + start_write + hs + ident + pw + ack * 5 + resend + ack * 7 + end_ack + b'\x01')
    start_dealer = bytes([9, 2, 1, 200]) + written
    put('transferengine', 'dealer_read_clean',
        header + start_dealer + hs + ident + pw + frame * 16 + end_ack)
    put('transferengine', 'port_fails_mid_read',
        header + start_read + hs + ident + pw + frame * 2 + bytes([7]) + b'\x01')
    put('transferengine', 'empty', b'')


def dealer_engine_seeds():
    # Byte layout of fuzz_dealerengine.cpp: events; a reply event is 0, choice (0 or 1: what
    # the last request waits for), the reply's own bytes, damage 0, split 1 (whole); every
    # request the engine sends takes one byte (0: written).
    written = b'\x00'

    def reply(own=b'', choice=0):
        return bytes([0, choice]) + own + b'\x00\x01'
    hs = reply() + written
    frame = reply(b'\x00' + bytes(16)) + written
    ack = reply(choice=1) + written
    start_read = bytes([7, 1, 1, 200]) + written
    start_write = bytes([7, 1, 0, 200]) + written
    put('dealerengine', 'read_clean', start_read + hs + frame * 16 + reply(choice=1) + b'\x01')
    put('dealerengine', 'write_clean', start_write + hs + frame + reply(b'\x00' + bytes(16)) +
        b'\x01' + bytes([0x3F, 3, 1, 1, 4]) + b'1234' + bytes([5]) + b'SHOP1' + bytes([2]) +
        b'AB' + bytes([3]) + b'XYZ' + written + ack * 6 + reply(choice=1) + b'\x01')
    put('dealerengine', 'wrong_model', start_read + hs + reply(b'\x01' + b'MZ-999X' + bytes(9)) +
        written + reply(choice=1) + b'\x01')
    put('dealerengine', 'handshake_in_pieces', start_read + bytes([0, 0, 0, 0, 5]) + written +
        frame * 3 + bytes([5]) + b'\x01')
    put('dealerengine', 'restart_mid_read', start_read + hs + frame * 4 + start_write + hs +
        frame * 2)
    put('dealerengine', 'overflowing_bytes', start_read + hs + bytes([0, 200, 4, 120]) +
        bytes(range(120)) + b'\x00\x01' + bytes([5]) + b'\x01')


def channel_csv_seeds():
    # Three leading bytes choose band, import mode and how full the base table is.
    header = (b'Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,'
              b'DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,'
              b'RPT1CALL,RPT2CALL,DVCODE')
    put('channelcsv', 'issue_examples', b'\x02\x01\x00' + header + b'\r\n'
        b'1,SIMPLX,446.006250,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,1.0W,,,,,\r\n'
        b'5,RPT A,446.500000,split,441.500000,Cross,100.0,88.5,023,NN,131,Tone->DTCS,NFM,12.50,'
        b'S,1.0W,,,,,\r\n')
    put('channelcsv', 'semicolons_decimal_comma', b'\x02\x00\x01\xef\xbb\xbf# by hand\r\n'
        b'"Name";Frequency;Location;Offset;Duplex;Power;;\r\n'
        b'"A;B";446,5;3;5,0;-;mid;;\r\n"Q""Z";"440,0";4;;;2.5 W;;\r\n')
    put('channelcsv', 'own_columns_and_faults', b'\x04\x02\x02'
        b'Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,'
        b'RxDtcsCode,CrossMode,Mode,Skip,Power,Comment,BusyLock,Reverse,Talkaround,SQLMode,'
        b'TXFreq\n'
        b'7,,440.012500,off,5.000000,DTCS,88.5,88.5,754,RN,754,Tone->Tone,FM,,5.0W,20 kHz,Busy,'
        b'OFF,ON,Tone,445.012500\n'
        b'8,X,438.503,-,5,Cross,69.4,88.5,089,NX,131,DTCS->,AM,P,4W,,Repeater,ON,ON,Tone,\n'
        b'8,dup,439,+,1,Tone,100.0,,,,,,NFM,S,high,,,,,,\n'
        b'0,vfo,435,,,,,,,,,,,,,,,,,,\n')
    put('channelcsv', 'quoted_line_ends_unclosed', b'\x01\x01\x03'
        b'Location,Name,Frequency,Comment\n1,A,446,"one\r\ntwo\rthree"\n2,B,999\n'
        b'3,"unclosed,446\n4,C,447\n')
    put('channelcsv', 'empty', b'\x00\x00\x00')
    put('channelcsv', 'binary_junk', b'\x00\x00\x00Location,Frequency\n1,446\n\x00\xff\xfe junk')
    put('channelcsv', 'no_frequency_column', b'\x02\x01\x00# only a comment\nName,Offset\nA,5\n')


if __name__ == '__main__':
    datafile_seeds()
    image_seeds()
    frames_seeds()
    ini_seeds()
    engine_seeds()
    dealer_engine_seeds()
    channel_csv_seeds()
