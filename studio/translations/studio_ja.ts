<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>main</name>
    <message>
        <location filename="../ui/main.cpp" line="34"/>
        <source>Analyses a sound, turns it into MML text for a PSG, SCC or FM chip and plays the result.</source>
        <translation>音声を解析し、PSG・SCC・FM音源用のMMLテキストにして、その結果を再生します。</translation>
    </message>
    <message>
        <location filename="../ui/main.cpp" line="41"/>
        <source>The sound to open.</source>
        <translation>開く音声ファイル。</translation>
    </message>
</context>
<context>
    <name>studio::Playback</name>
    <message>
        <location filename="../playback.cpp" line="128"/>
        <source>No sound output found: playback is not available</source>
        <translation>音声出力が見つかりません：再生できません</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="136"/>
        <source>The sound output does not take 16-bit stereo at 44,100 Hz</source>
        <translation>音声出力が44,100Hz・16bitステレオに対応していません</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="146"/>
        <source>The sound output could not be opened</source>
        <translation>音声出力を開けませんでした</translation>
    </message>
    <message>
        <location filename="../playback.cpp" line="200"/>
        <source>The sound output stopped with an error</source>
        <translation>音声出力がエラーで止まりました</translation>
    </message>
</context>
<context>
    <name>studio::ui::SettingsPanel</name>
    <message>
        <location filename="../ui/settings_panel.cpp" line="32"/>
        <source>Analysis</source>
        <translation>解析</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="37"/>
        <source>1/%1 s</source>
        <translation>1/%1秒</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="38"/>
        <source>Sounding &amp;unit</source>
        <translation>発音単位(&amp;U)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="39"/>
        <source>&amp;Stagger the voices</source>
        <translation>発音ずらし(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="42"/>
        <source>&amp;Optimise (four passes)</source>
        <translation>最適化（4回）(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="47"/>
        <source>Generation</source>
        <translation>MML生成</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="50"/>
        <source>&amp;Tempo</source>
        <translation>TEMPO(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="52"/>
        <source>&amp;Fine tempo</source>
        <translation>テンポ補整値(&amp;F)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="54"/>
        <source>none (e.g. 120500)</source>
        <translation>なし（例：120500）</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="56"/>
        <source>The exact tempo in thousandths of a beat per minute, within 5,000 of the tempo times 1,000</source>
        <translation>1分あたりの拍数の1000倍で表した正確なテンポ。TEMPOの1000倍との差は5000以内</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="58"/>
        <source>&amp;Volume (%)</source>
        <translation>音量(%)(&amp;V)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="60"/>
        <source>&amp;Compensation</source>
        <translation>発音補整(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="62"/>
        <source>Ticks of a 192-tick whole note, 0 to 191</source>
        <translation>全音符を192とした単位で0～191</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="68"/>
        <source>Sound c&amp;hip</source>
        <translation>音源(&amp;H)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="72"/>
        <source>Cha&amp;nnels</source>
        <translation>チャンネル数(&amp;N)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="73"/>
        <source>&amp;Detune</source>
        <translation>デチューン(&amp;D)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="76"/>
        <source>&amp;Pitch sort</source>
        <translation>音程ソート(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="190"/>
        <source>Reorder the voices frame by frame so that each channel follows one voice</source>
        <translation>各チャンネルが一つの声部を追うよう、フレームごとに声部を並べ替えます</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="192"/>
        <source>Pitch sort needs voices that start together: turn off Stagger, or analyse at 1/60 s</source>
        <translation>音程ソートには発音ずらし無しの解析が必要です：発音ずらしを外すか、1/60秒で解析して下さい</translation>
    </message>
    <message>
        <location filename="../ui/settings_panel.cpp" line="197"/>
        <source>The PSG always has three channels</source>
        <translation>PSGは常に3チャンネルです</translation>
    </message>
</context>
<context>
    <name>studio::ui::StudioWindow</name>
    <message>
        <location filename="../ui/studio_window.cpp" line="55"/>
        <source>Open a sound (Ctrl+O, or drop it here): it is analysed at once, and its MML text appears here.</source>
        <translation>音声ファイルを開くと（Ctrl+O、またはここへドロップ）すぐに解析され、MMLテキストがここに表示されます。</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="81"/>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="87"/>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="88"/>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="90"/>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="92"/>
        <source>&amp;Save MML</source>
        <translation>MMLを保存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="94"/>
        <source>Save MML &amp;As...</source>
        <translation>名前を付けてMMLを保存(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="96"/>
        <source>&amp;Export</source>
        <translation>書き出し(&amp;E)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="97"/>
        <source>&amp;Track File</source>
        <translation>トラックファイル(&amp;T)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="100"/>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="103"/>
        <source>&amp;Analysis</source>
        <translation>解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="104"/>
        <source>Analyse &amp;Again</source>
        <translation>再解析(&amp;A)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="106"/>
        <source>&amp;Cancel Analysis</source>
        <translation>解析を中止(&amp;C)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="114"/>
        <source>&amp;Play</source>
        <translation>再生(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="115"/>
        <source>&amp;Play / Pause</source>
        <translation>再生／一時停止(&amp;P)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="117"/>
        <source>Switch &amp;Original / Chip Preview</source>
        <translation>原音／チップ音源を切り替え(&amp;O)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="122"/>
        <source>Back to the &amp;Start</source>
        <translation>先頭に戻る(&amp;S)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="154"/>
        <source>WAVE files (*.wav)</source>
        <translation>WAVEファイル (*.wav)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="165"/>
        <source>%1 - Tonalyx Studio</source>
        <translation>%1 - Tonalyx Studio</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="196"/>
        <source>Analysing</source>
        <translation>解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="199"/>
        <source>Analysing %1</source>
        <translation>%1 を解析中</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="206"/>
        <source>%1 s left</source>
        <translation>残り約%1秒</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="234"/>
        <source>MML text ready; Ctrl+S saves it as %1</source>
        <translation>MMLテキストができました。Ctrl+Sで %1 に保存します</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="247"/>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="254"/>
        <source>Save MML As</source>
        <translation>名前を付けてMMLを保存</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="254"/>
        <source>MML text (*.txt)</source>
        <translation>MMLテキスト (*.txt)</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="262"/>
        <source>Exported %1</source>
        <translation>%1 に書き出しました</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="276"/>
        <source>Original</source>
        <translation>原音</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="276"/>
        <source>Chip preview</source>
        <translation>チップ音源</translation>
    </message>
    <message>
        <location filename="../ui/studio_window.cpp" line="277"/>
        <source>Playing: %1</source>
        <translation>再生中：%1</translation>
    </message>
</context>
</TS>
