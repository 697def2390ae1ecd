<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>WindowTexts</name>
    <message>
        <location filename="../ui/window_texts.cpp" line="13"/>
        <source>Give a tempo from %1 to %2</source>
        <translation>テンポを%1-%2までに指定して下さい</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="18"/>
        <source>Give a fine tempo from %1 to %2 (the tempo times 1,000, within %3)</source>
        <translation>テンポ補整値を正しく指定して下さい（%1-%2、TEMPOの1000倍との差は%3以内）</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="24"/>
        <source>Give a volume from %1 to %2 %</source>
        <translation>音量(%)を%1-%2までに指定して下さい</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="28"/>
        <source>Give a compensation from %1 to %2 (a whole note is 192)</source>
        <translation>補整値を%1-%2までに指定して下さい（全音符で192の計算です）</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="40"/>
        <source>Cannot open %1: the file cannot be read</source>
        <translation>%1 を開けません：ファイルを読めません</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="42"/>
        <source>Cannot open %1: it is not a sound file that can be read, or it is damaged</source>
        <translation>%1 を開けません：読める音声ファイルではないか、壊れています</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="45"/>
        <source>Cannot open %1: the sound is longer than the ten minutes the analysis takes</source>
        <translation>%1 を開けません：解析できる10分より長い音声です</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="52"/>
        <source>Cannot open %1: it is not an MML text</source>
        <translation>%1 を開けません：MMLテキストではありません</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="56"/>
        <source>Analysis cancelled; the result shown is kept</source>
        <translation>解析を中止しました。表示中の結果はそのままです</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="56"/>
        <source>Analysis cancelled</source>
        <translation>解析を中止しました</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="63"/>
        <source>The analysis does not take this sound</source>
        <translation>この音声は解析できません</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="65"/>
        <source>Another analysis is still running</source>
        <translation>別の解析がまだ動いています</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="67"/>
        <source>The analysis failed: %1</source>
        <translation>解析できませんでした：%1</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="72"/>
        <source>No MML text could be made: %1</source>
        <translation>MMLテキストを作れませんでした：%1</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="76"/>
        <location filename="../ui/window_texts.cpp" line="80"/>
        <source>Not saved: %1</source>
        <translation>保存しませんでした：%1</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="84"/>
        <source>Cannot write %1</source>
        <translation>%1 に書き込めません</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="88"/>
        <source>Cannot write the export in %1</source>
        <translation>%1 に書き出せません</translation>
    </message>
    <message>
        <location filename="../ui/window_texts.cpp" line="94"/>
        <source>Line %1, column %2: %3</source>
        <translation>%1行%2桁：%3</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../ui/studio_launch.cpp" line="29"/>
        <source>Analyses a sound, turns it into MML text for a PSG, SCC or FM chip and plays the result.</source>
        <translation>音声を解析し、PSG・SCC・FM音源用のMMLテキストにして、その結果を再生します。</translation>
    </message>
    <message>
        <location filename="../ui/studio_launch.cpp" line="36"/>
        <source>The sound or MML text (.txt) to open.</source>
        <translation>開く音声ファイルまたはMMLテキスト（.txt）。</translation>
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
        <location filename="../ui/channel_switches.cpp" line="42"/>
        <source>Hear channel %1 alone (with the other soloed ones)</source>
        <translation>チャンネル%1だけを聴く（ソロの他のチャンネルと共に）</translation>
    </message>
</context>
<context>
    <name>studio::ui::LongSoundBar</name>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="20"/>
        <source>Seconds, M:SS, M:SS.mmm or H:MM:SS</source>
        <translation>秒、分:秒、分:秒.ミリ秒、または時:分:秒</translation>
    </message>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="21"/>
        <source>Open Ten Minutes From Here</source>
        <translation>ここから10分を開く</translation>
    </message>
    <message>
        <location filename="../ui/long_sound_bar.cpp" line="44"/>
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
        <location filename="../ui/settings_panel.cpp" line="36"/>
        <source>Analysis</source>
        <translation>解析</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="41"/>
        <source>1/%1 s</source>
        <translation>1/%1秒</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="42"/>
        <source>Sounding &amp;unit</source>
        <translation>発音単位(&amp;U)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="43"/>
        <source>&amp;Stagger the voices</source>
        <translation>発音ずらし(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="46"/>
        <source>&amp;Optimise (four passes)</source>
        <translation>最適化（4回）(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="51"/>
        <source>Generation</source>
        <translation>MML生成</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="54"/>
        <source>&amp;Tempo</source>
        <translation>TEMPO(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="56"/>
        <source>F&amp;ine tempo</source>
        <translation>テンポ補整値(&amp;I)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="58"/>
        <source>none (e.g. 120500)</source>
        <translation>なし（例：120500）</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="60"/>
        <source>The exact tempo in thousandths of a beat per minute, within 5,000 of the tempo times 1,000</source>
        <translation>1分あたりの拍数の1000倍で表した正確なテンポ。TEMPOの1000倍との差は5000以内</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="62"/>
        <source>Vo&amp;lume (%)</source>
        <translation>音量(%)(&amp;L)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="64"/>
        <source>&amp;Compensation</source>
        <translation>発音補整(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="66"/>
        <source>Ticks of a 192-tick whole note, 0 to 191</source>
        <translation>全音符を192とした単位で0～191</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="72"/>
        <source>Sound c&amp;hip</source>
        <translation>音源(&amp;H)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="76"/>
        <source>Cha&amp;nnels</source>
        <translation>チャンネル数(&amp;N)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="77"/>
        <source>&amp;Detune</source>
        <translation>デチューン(&amp;D)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="80"/>
        <source>Pitch so&amp;rt</source>
        <translation>音程ソート(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="82"/>
        <source>I&amp;mitate the sound</source>
        <translation>音をまねる(&amp;M)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="85"/>
        <source>Choose the chip&apos;s notes, volumes and sounds by listening to the chip, for the sound closest to the recording, in place of a note for each analysed voice</source>
        <translation>解析した声部ごとに音を置く代わりに、音源の音を聴き比べて、録音に最も近く響く音程・音量・音色を選びます</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="194"/>
        <source>Reorder the voices frame by frame so that each channel follows one voice</source>
        <translation>各チャンネルが一つの声部を追うよう、フレームごとに声部を並べ替えます</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="196"/>
        <source>Pitch sort needs voices that start together: turn off Stagger, or analyse at 1/60 s</source>
        <translation>音程ソートには発音ずらし無しの解析が必要です：発音ずらしを外すか、1/60秒で解析して下さい</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="201"/>
        <source>The PSG always has three channels</source>
        <translation>PSGは常に3チャンネルです</translation>
    </message>
</context>
<context>
    <name>studio::ui::StudioWindow</name>
    <message>
        <location filename="../ui/studio_window_menus.cpp"/>
        <source>Transport</source>
        <translation>トランスポート</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp"/>
        <source>Drag in the seconds</source>
        <translation>秒数の上をドラッグ</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp"/>
        <source>Choose a stretch to loop (L turns the loop off and on)</source>
        <translation>ループする範囲を選ぶ (L でループのオフ／オン)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="20"/>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="21"/>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="23"/>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="25"/>
        <source>&amp;Save MML</source>
        <translation>MMLを保存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="27"/>
        <source>Save MML &amp;As...</source>
        <translation>名前を付けてMMLを保存(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="29"/>
        <source>&amp;Export</source>
        <translation>書き出し(&amp;E)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="35"/>
        <source>&amp;Track File</source>
        <translation>トラックファイル(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="36"/>
        <source>&amp;Preview WAV</source>
        <translation>プレビューWAV(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="37"/>
        <source>&amp;Stems (a WAV per Channel)</source>
        <translation>チャンネル別WAV(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="39"/>
        <source>&amp;VGM Register Log</source>
        <translation>VGMレジスタログ(&amp;V)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="40"/>
        <source>Spectro&amp;gram Picture</source>
        <translation>スペクトログラム画像(&amp;G)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="41"/>
        <source>Piano &amp;Roll Picture</source>
        <translation>ピアノロール画像(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="52"/>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="55"/>
        <source>&amp;Analysis</source>
        <translation>解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="56"/>
        <source>Analyse &amp;Again</source>
        <translation>再解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="61"/>
        <source>&amp;Cancel Analysis</source>
        <translation>解析を中止(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="65"/>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="79"/>
        <source>Zoom &amp;In</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="81"/>
        <source>Zoom &amp;Out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="83"/>
        <source>Zoom the &amp;Pitch In</source>
        <translation>音程を拡大(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="85"/>
        <source>Zoom the Pitch O&amp;ut</source>
        <translation>音程を縮小(&amp;U)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="87"/>
        <source>The &amp;Whole Sound</source>
        <translation>全体を表示(&amp;W)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="97"/>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="98"/>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="101"/>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="111"/>
        <source>&amp;Play</source>
        <translation>再生(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="112"/>
        <source>&amp;Play / Pause</source>
        <translation>再生／一時停止(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="114"/>
        <source>Switch &amp;Original / Chip Preview</source>
        <translation>原音／チップ音源を切り替え(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="120"/>
        <source>Back to the &amp;Start</source>
        <translation>先頭に戻る(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="125"/>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="126"/>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>キーボードショートカット(&amp;K)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="129"/>
        <source>A Short &amp;Guide</source>
        <translation>かんたんガイド(&amp;G)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_menus.cpp" line="132"/>
        <source>&amp;About Tonalyx Studio</source>
        <translation>Tonalyx Studioについて(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="183"/>
        <source>%1 - Tonalyx Studio</source>
        <translation>%1 - Tonalyx Studio</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp" line="38"/>
        <source>Cannot analyse: no work folder could be made in %1 (set TMPDIR to a writable folder)</source>
        <translation>解析できません: %1 に作業フォルダーを作れませんでした (TMPDIR に書き込めるフォルダーを指定してください)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="48"/>
        <source>Reading %1</source>
        <translation>%1 を読み込み中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="54"/>
        <source>Reading</source>
        <translation>読み込み中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp" line="47"/>
        <source>Analysing</source>
        <translation>解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp" line="50"/>
        <source>Analysing %1</source>
        <translation>%1 を解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp"/>
        <source>Imitating</source>
        <translation>模倣中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp"/>
        <source>Imitating %1 with the chip</source>
        <translation>%1 を音源で模倣中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp"/>
        <source>Imitation cancelled; the text shown stays</source>
        <translation>模倣を中止しました。表示中のテキストはそのままです</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp" line="64"/>
        <source>%1 s left</source>
        <translation>残り約%1秒</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_generation.cpp" line="143"/>
        <source>MML text ready; Ctrl+S saves it as %1</source>
        <translation>MMLテキストができました。Ctrl+Sで %1 に保存します</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="36"/>
        <source>Sounds and MML texts (%1)</source>
        <translation>音声ファイルとMMLテキスト (%1)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="133"/>
        <source>Opened %1</source>
        <translation>%1 を開きました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="169"/>
        <source>The MML text has edits that are not saved. Save them first?</source>
        <translation>MMLテキストに保存していない編集があります。先に保存しますか？</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="202"/>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="209"/>
        <source>Save MML As</source>
        <translation>名前を付けてMMLを保存</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="210"/>
        <source>MML text (*.txt)</source>
        <translation>MMLテキスト (*.txt)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="219"/>
        <source>The piano roll picture is made of the generated text; undo the edits first</source>
        <translation>ピアノロール画像は生成したテキストから作ります。先に編集を元に戻して下さい</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="225"/>
        <source>The preview is still being made; try again in a moment</source>
        <translation>プレビューを作成中です。少し待ってからもう一度どうぞ</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="257"/>
        <source>Exported %1</source>
        <translation>%1 に書き出しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_files.cpp" line="258"/>
        <source>Exported %1 files beside the sound</source>
        <translation>音声ファイルの隣に%1個のファイルを書き出しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="44"/>
        <source>Tonalyx Studio</source>
        <translation>Tonalyx Studio</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="68"/>
        <source>Open a sound or an MML text: File &gt; Open (Ctrl+O), or drop it on the window</source>
        <translation>音声ファイルかMMLテキストを開いて下さい：ファイル ＞ 開く（Ctrl+O）、またはウィンドウへドロップ</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="91"/>
        <source>The MML text appears here once the sound is analysed, or open one.</source>
        <translation>解析が終わるとMMLテキストがここに表示されます。MMLテキストを開くこともできます。</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="244"/>
        <source>Original</source>
        <translation>原音</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="244"/>
        <source>Chip preview</source>
        <translation>チップ音源</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="245"/>
        <source>Playing: %1</source>
        <translation>再生中：%1</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="41"/>
        <source>Wheel, arrow keys</source>
        <translation>ホイール、矢印キー</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="41"/>
        <source>Scroll the views (Shift+wheel: up and down)</source>
        <translation>表示をスクロール（Shift+ホイール：上下）</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="42"/>
        <source>Ctrl+wheel, + and -</source>
        <translation>Ctrl+ホイール、+ と -</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="42"/>
        <source>Zoom the time around the pointer</source>
        <translation>ポインターの位置を中心に時間を拡大・縮小</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="43"/>
        <source>Alt+wheel</source>
        <translation>Alt+ホイール</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="43"/>
        <source>Zoom the pitch</source>
        <translation>音程を拡大・縮小</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="44"/>
        <source>Show the whole sound</source>
        <translation>全体を表示</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="45"/>
        <source>Click</source>
        <translation>クリック</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="45"/>
        <source>Move the play cursor there</source>
        <translation>再生位置をそこへ移動</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="46"/>
        <source>Mute or solo a channel (beside the piano roll)</source>
        <translation>チャンネルを消音・ソロ（ピアノロールの横）</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="51"/>
        <source>Keyboard Shortcuts</source>
        <translation>キーボードショートカット</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="57"/>
        <source>A Short Guide</source>
        <translation>かんたんガイド</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="58"/>
        <source>&lt;h3&gt;From a sound to chip music&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;Open&lt;/b&gt; a sound (WAV, FLAC, Ogg, MP3, AIFF, ...) with Ctrl+O or by dropping it on the window. It is analysed into six voices and turned into MML text at once.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Listen&lt;/b&gt;: Space plays the chip preview, Ctrl+B switches to the original at the same place. A click in a view moves the play cursor.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Change the settings&lt;/b&gt; at the left: each change is heard at once. A value out of range is shown under its field and nothing changes until it is mended.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Edit the MML text&lt;/b&gt; below the views: an edit is heard as soon as you pause. A problem is underlined where it is, with its words in the status bar, and the last good sound plays on. Moving to a line moves the play cursor there.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Save&lt;/b&gt; with Ctrl+S: the text goes beside the sound, or back where it was opened from. File ▸ Export writes the track file, the preview, the stems, the register log and the pictures.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;An MML text (.txt) opens on its own too: it plays at the tempo and compensation of the panel. Ctrl+Z and Ctrl+Shift+Z undo and redo edits and settings alike.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;音声からチップ音楽へ&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;開く&lt;/b&gt;：音声ファイル（WAV、FLAC、Ogg、MP3、AIFF など）をCtrl+Oで開くか、ウィンドウへドロップします。すぐに6つの声部に解析され、MMLテキストになります。&lt;/li&gt;&lt;li&gt;&lt;b&gt;聴く&lt;/b&gt;：スペースでチップ音源のプレビューを再生し、Ctrl+Bで同じ位置の原音に切り替えます。表示をクリックすると再生位置が移ります。&lt;/li&gt;&lt;li&gt;&lt;b&gt;設定を変える&lt;/b&gt;：左の設定を変えるとすぐに聞こえます。範囲外の値は欄の下に表示され、直すまで何も変わりません。&lt;/li&gt;&lt;li&gt;&lt;b&gt;MMLテキストを編集する&lt;/b&gt;：表示の下のテキストを編集すると、手を止めたところで聞こえます。問題はその場所に下線が引かれ、内容はステータスバーに出て、最後の正しい音が鳴り続けます。行を移ると再生位置もその行へ移ります。&lt;/li&gt;&lt;li&gt;&lt;b&gt;保存する&lt;/b&gt;：Ctrl+Sでテキストを音声ファイルの隣か、開いた場所に保存します。ファイル ▸ 書き出しでトラックファイル、プレビュー、チャンネル別WAV、レジスタログ、画像を書き出します。&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;MMLテキスト（.txt）だけを開くこともできます。パネルのテンポと発音補整で再生します。Ctrl+ZとCtrl+Shift+Zで編集も設定も元に戻し、やり直せます。&lt;/p&gt;</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="79"/>
        <source>About Tonalyx Studio</source>
        <translation>Tonalyx Studioについて</translation>
    </message>
    <message>
        <location filename="../ui/studio_window_help.cpp" line="80"/>
        <source>&lt;h3&gt;Tonalyx Studio %1&lt;/h3&gt;&lt;p&gt;Turns recorded sound into music for PSG, SCC and FM sound chips, and plays it.&lt;/p&gt;&lt;p&gt;Built with Qt %2, libsndfile and libsoxr, each under the GNU Lesser General Public License; their sources are available from their projects.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Tonalyx Studio %1&lt;/h3&gt;&lt;p&gt;録音した音をPSG・SCC・FM音源の音楽にして再生します。&lt;/p&gt;&lt;p&gt;Qt %2、libsndfile、libsoxrを使っています。いずれもGNU Lesser General Public License（GNU劣等一般公衆利用許諾書）によるもので、ソースはそれぞれのプロジェクトから入手できます。&lt;/p&gt;</translation>
    </message>
    <message>
        <location filename="../ui/window_history.cpp" line="9"/>
        <source>Change of the settings</source>
        <translation>設定の変更</translation>
    </message>
    <message>
        <location filename="../ui/window_history.cpp" line="24"/>
        <source>Edit of the MML text</source>
        <translation>MMLテキストの編集</translation>
    </message>
</context>
<context>
    <name>studio::ui::TransportBar</name>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>&amp;Play / Pause</source>
        <translation>再生／一時停止(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>S&amp;top</source>
        <translation>停止(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>Back to the &amp;Start</source>
        <translation>先頭に戻る(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>To the &amp;End</source>
        <translation>末尾へ(&amp;E)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>&amp;Loop</source>
        <translation>ループ(&amp;L)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>Play the stretch chosen in a time ruler over and over (L); drag in the seconds under a view to choose it</source>
        <translation>時間の目盛りで選んだ範囲を繰り返し再生します (L)。範囲はビューの下の秒数の上をドラッグして選びます</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>Pause (Space)</source>
        <translation>一時停止 (Space)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>Play (Space)</source>
        <translation>再生 (Space)</translation>
    </message>
    <message>
        <location filename="../ui/transport_bar.cpp"/>
        <source>Loop %1 – %2</source>
        <translation>ループ %1 – %2</translation>
    </message>
</context>
</TS>
