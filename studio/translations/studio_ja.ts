<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>main</name>
    <message>
        <location filename="../ui/studio_launch.cpp" line="29"/>
        <source>Analyses a sound, turns it into MML text for a PSG, SCC or FM chip and plays the result.</source>
        <translation>音声を解析し、PSG・SCC・FM音源用のMMLテキストにして、その結果を再生します。</translation>
    </message>
    <message>
        <location filename="../ui/studio_launch.cpp" line="35"/>
        <source>The sound to open.</source>
        <translation>開く音声ファイル。</translation>
    </message>
</context>
<context>
    <name>studio::Playback</name>
    <message>
        <location filename="../playback.cpp" line="132"/>
        <source>No sound output found: playback is not available</source>
        <translation>音声出力が見つかりません：再生できません</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="140"/>
        <source>The sound output does not take 16-bit stereo at 44,100 Hz</source>
        <translation>音声出力が44,100Hz・16bitステレオに対応していません</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="150"/>
        <source>The sound output could not be opened</source>
        <translation>音声出力を開けませんでした</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="203"/>
        <source>The sound output stopped with an error</source>
        <translation>音声出力がエラーで止まりました</translation>
    </message>
</context>
<context>
    <name>studio::ui::ChannelSwitches</name>
    <message>
        <location filename="../ui/channel_switches.cpp" line="33"/>
        <source>Ch %1</source>
        <translation>Ch %1</translation>
    </message>
    <message>
        <location filename="../ui/channel_switches.cpp" line="35"/>
        <source>M</source>
        <comment>mute</comment>
        <translation>M</translation>
    </message>
    <message>
        <location filename="../ui/channel_switches.cpp" line="36"/>
        <source>Mute channel %1</source>
        <translation>チャンネル%1を消音</translation>
    </message>
    <message>
        <location filename="../ui/channel_switches.cpp" line="40"/>
        <source>S</source>
        <comment>solo</comment>
        <translation>S</translation>
    </message>
    <message>
        <location filename="../ui/channel_switches.cpp" line="41"/>
        <source>Hear channel %1 alone (with the other soloed ones)</source>
        <translation>チャンネル%1だけを聴く（ソロの他のチャンネルと共に）</translation>
    </message>
</context>
<context>
    <name>studio::ui::LongSoundBar</name>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="19"/>
        <source>Seconds, M:SS, M:SS.mmm or H:MM:SS</source>
        <translation>秒、分:秒、分:秒.ミリ秒、または時:分:秒</translation>
    </message>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="20"/>
        <source>Open Ten Minutes From Here</source>
        <translation>ここから10分を開く</translation>
    </message>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="43"/>
        <source>This sound is %1 long; the analysis takes ten minutes of it, from</source>
        <translation>この音声の長さは %1 です。解析するのはそのうち10分間で、開始位置は</translation>
    </message>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="53"/>
        <source>Give a time before %1</source>
        <translation>%1 より前の時刻を入力して下さい</translation>
    </message>
</context>
<context>
    <name>studio::ui::SettingsPanel</name>
    <message>
        <location filename="../ui/settings_panel.cpp" line="34"/>
        <source>Analysis</source>
        <translation>解析</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="39"/>
        <source>1/%1 s</source>
        <translation>1/%1秒</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="40"/>
        <source>Sounding &amp;unit</source>
        <translation>発音単位(&amp;U)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="41"/>
        <source>&amp;Stagger the voices</source>
        <translation>発音ずらし(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="44"/>
        <source>&amp;Optimise (four passes)</source>
        <translation>最適化（4回）(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="49"/>
        <source>Generation</source>
        <translation>MML生成</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="52"/>
        <source>&amp;Tempo</source>
        <translation>TEMPO(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="54"/>
        <source>F&amp;ine tempo</source>
        <translation>テンポ補整値(&amp;I)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="56"/>
        <source>none (e.g. 120500)</source>
        <translation>なし（例：120500）</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="58"/>
        <source>The exact tempo in thousandths of a beat per minute, within 5,000 of the tempo times 1,000</source>
        <translation>1分あたりの拍数の1000倍で表した正確なテンポ。TEMPOの1000倍との差は5000以内</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="60"/>
        <source>Vo&amp;lume (%)</source>
        <translation>音量(%)(&amp;L)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="62"/>
        <source>&amp;Compensation</source>
        <translation>発音補整(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="64"/>
        <source>Ticks of a 192-tick whole note, 0 to 191</source>
        <translation>全音符を192とした単位で0～191</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="70"/>
        <source>Sound c&amp;hip</source>
        <translation>音源(&amp;H)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="74"/>
        <source>Cha&amp;nnels</source>
        <translation>チャンネル数(&amp;N)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="75"/>
        <source>&amp;Detune</source>
        <translation>デチューン(&amp;D)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="78"/>
        <source>Pitch so&amp;rt</source>
        <translation>音程ソート(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="192"/>
        <source>Reorder the voices frame by frame so that each channel follows one voice</source>
        <translation>各チャンネルが一つの声部を追うよう、フレームごとに声部を並べ替えます</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="194"/>
        <source>Pitch sort needs voices that start together: turn off Stagger, or analyse at 1/60 s</source>
        <translation>音程ソートには発音ずらし無しの解析が必要です：発音ずらしを外すか、1/60秒で解析して下さい</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="199"/>
        <source>The PSG always has three channels</source>
        <translation>PSGは常に3チャンネルです</translation>
    </message>
</context>
<context>
    <name>studio::ui::StudioWindow</name>
    <message>
        <location filename="../ui/studio_window.cpp" line="64"/>
        <source>Open a sound: File &gt; Open (Ctrl+O), or drop it on the window</source>
        <translation>音声ファイルを開いて下さい：ファイル ＞ 開く（Ctrl+O）、またはウィンドウへドロップ</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="82"/>
        <source>The MML text appears here once the sound is analysed.</source>
        <translation>解析が終わるとMMLテキストがここに表示されます。</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="109"/>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="110"/>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="112"/>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="114"/>
        <source>&amp;Save MML</source>
        <translation>MMLを保存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="116"/>
        <source>Save MML &amp;As...</source>
        <translation>名前を付けてMMLを保存(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="118"/>
        <source>&amp;Export</source>
        <translation>書き出し(&amp;E)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="124"/>
        <source>&amp;Track File</source>
        <translation>トラックファイル(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="125"/>
        <source>&amp;Preview WAV</source>
        <translation>プレビューWAV(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="126"/>
        <source>&amp;Stems (a WAV per Channel)</source>
        <translation>チャンネル別WAV(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="127"/>
        <source>&amp;VGM Register Log</source>
        <translation>VGMレジスタログ(&amp;V)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="128"/>
        <source>Spectro&amp;gram Picture</source>
        <translation>スペクトログラム画像(&amp;G)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="129"/>
        <source>Piano &amp;Roll Picture</source>
        <translation>ピアノロール画像(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="137"/>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="140"/>
        <source>&amp;Analysis</source>
        <translation>解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="141"/>
        <source>Analyse &amp;Again</source>
        <translation>再解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="143"/>
        <source>&amp;Cancel Analysis</source>
        <translation>解析を中止(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="147"/>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="148"/>
        <source>Zoom &amp;In</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="155"/>
        <source>Zoom &amp;Out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="162"/>
        <source>The &amp;Whole Sound</source>
        <translation>全体を表示(&amp;W)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="175"/>
        <source>&amp;Play</source>
        <translation>再生(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="176"/>
        <source>&amp;Play / Pause</source>
        <translation>再生／一時停止(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="178"/>
        <source>Switch &amp;Original / Chip Preview</source>
        <translation>原音／チップ音源を切り替え(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="184"/>
        <source>Back to the &amp;Start</source>
        <translation>先頭に戻る(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="252"/>
        <source>Sound files (%1)</source>
        <translation>音声ファイル (%1)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="269"/>
        <source>%1 - Tonalyx Studio</source>
        <translation>%1 - Tonalyx Studio</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="308"/>
        <source>Cannot analyse: no work folder could be made in %1 (set TMPDIR to a writable folder)</source>
        <translation>解析できません: %1 に作業フォルダーを作れませんでした (TMPDIR に書き込めるフォルダーを指定してください)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="271"/>
        <source>Reading %1</source>
        <translation>%1 を読み込み中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="273"/>
        <source>Reading</source>
        <translation>読み込み中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="305"/>
        <source>Analysing</source>
        <translation>解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="308"/>
        <source>Analysing %1</source>
        <translation>%1 を解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="315"/>
        <source>%1 s left</source>
        <translation>残り約%1秒</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="347"/>
        <source>MML text ready; Ctrl+S saves it as %1</source>
        <translation>MMLテキストができました。Ctrl+Sで %1 に保存します</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="418"/>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="424"/>
        <source>Save MML As</source>
        <translation>名前を付けてMMLを保存</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="425"/>
        <source>MML text (*.txt)</source>
        <translation>MMLテキスト (*.txt)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="434"/>
        <source>The preview is still being made; try again in a moment</source>
        <translation>プレビューを作成中です。少し待ってからもう一度どうぞ</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="466"/>
        <source>Exported %1</source>
        <translation>%1 に書き出しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="467"/>
        <source>Exported %1 files beside the sound</source>
        <translation>音声ファイルの隣に%1個のファイルを書き出しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="481"/>
        <source>Original</source>
        <translation>原音</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="481"/>
        <source>Chip preview</source>
        <translation>チップ音源</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="482"/>
        <source>Playing: %1</source>
        <translation>再生中：%1</translation>
    </message>
</context>
</TS>
