<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TfrmDetails</name>
    <message>
        <source>卫星详情</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>GPS测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纬度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>海拔：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>卫星状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>误差测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记录数据…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>卫星详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS参数</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
