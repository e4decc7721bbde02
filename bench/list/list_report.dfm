object ListReport: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Records
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -13
  Font.Name = 'Liberation Sans'
  Font.Style = []
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'List report'
  Units = MM
  object Records: TSQLiteQuery
    DatabaseName = 'list.db'
    SQL.Strings = (
      'select id, name, city, amount, notes from records order by id')
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 45
    BandType = rbPageHeader
    Size.Values = (
      120.000000000000000000
      1900.000000000000000000)
    object Title: TKivQRText
      Left = 0
      Top = 11
      Width = 302
      Height = 15
      AutoSize = False
      DesignAutoWidth = False
      WordWrap = False
      Lines.Strings = (
        'List report')
      Size.Values = (
        39.687500000000000000
        0.000000000000000000
        28.000000000000000000
        800.000000000000000000)
    end
    object Rule: TKivQRText
      Left = 0
      Top = 34
      Width = 718
      Height = 4
      AutoSize = False
      DesignAutoWidth = False
      Frame.DrawTop = True
      Frame.Width = 1
      Size.Values = (
        10.000000000000000000
        0.000000000000000000
        90.000000000000000000
        1900.000000000000000000)
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 84
    Width = 718
    Height = 50
    BandType = rbDetail
    Size.Values = (
      132.333333333333333333
      1900.000000000000000000)
    object Id: TKivQRDBText
      Left = 0
      Top = 0
      Width = 53
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'id'
      Size.Values = (
        50.000000000000000000
        0.000000000000000000
        0.000000000000000000
        140.000000000000000000)
    end
    object RecName: TKivQRDBText
      Left = 57
      Top = 0
      Width = 242
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'name'
      Size.Values = (
        50.000000000000000000
        150.000000000000000000
        0.000000000000000000
        640.000000000000000000)
    end
    object City: TKivQRDBText
      Left = 302
      Top = 0
      Width = 227
      Height = 19
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'city'
      Size.Values = (
        50.000000000000000000
        800.000000000000000000
        0.000000000000000000
        600.000000000000000000)
    end
    object Amount: TKivQRDBText
      Left = 529
      Top = 0
      Width = 189
      Height = 19
      Alignment = taRightJustify
      AutoSize = False
      WordWrap = False
      DataSet = Records
      DataField = 'amount'
      Mask = '#,##0.00'
      Size.Values = (
        50.000000000000000000
        1400.000000000000000000
        0.000000000000000000
        500.000000000000000000)
    end
    object Notes: TKivQRDBText
      Left = 60
      Top = 23
      Width = 446
      Height = 16
      AutoSize = False
      AutoStretch = True
      WordWrap = True
      Interleading = 1.066666666666666667
      DataSet = Records
      DataField = 'notes'
      Frame.DrawTop = True
      Frame.DrawBottom = True
      Frame.DrawLeft = True
      Frame.DrawRight = True
      Frame.Width = 1
      Size.Values = (
        42.333333333333333333
        160.000000000000000000
        60.000000000000000000
        1180.000000000000000000)
    end
    object Separator: TKivQRText
      Left = 0
      Top = 42
      Width = 718
      Height = 8
      AnchorTop.ToControl = Notes
      AnchorTop.Edge = edBottom
      AutoSize = False
      DesignAutoWidth = False
      Frame.DrawTop = True
      Frame.Width = 1
      Size.Values = (
        20.000000000000000000
        0.000000000000000000
        112.333333333333333333
        1900.000000000000000000)
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 200
    Width = 718
    Height = 30
    BandType = rbPageFooter
    Size.Values = (
      80.000000000000000000
      1900.000000000000000000)
    object PageNo: TQRSysData
      Left = 567
      Top = 7
      Width = 151
      Height = 19
      Alignment = taRightJustify
      AutoSize = False
      Data = qrsPageNumber
      Text = 'Page '
      Size.Values = (
        50.000000000000000000
        1400.000000000000000000
        18.000000000000000000
        500.000000000000000000)
    end
  end
end
