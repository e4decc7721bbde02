object CustomerList: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Customers
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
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
  ReportTitle = 'Customer list'
  Units = MM
  object Customers: TSQLiteQuery
    DatabaseName = 'customers.db'
    SQL.Strings = (
      
        'select id, name, city, amount, since, notes, photo from customer' +
        's order by id')
    Left = 600
    Top = 8
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 66
    BandType = rbPageHeader
    object Title: TKivQRText
      Left = 0
      Top = 4
      Width = 300
      Height = 24
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customer list')
    end
    object HeadId: TKivQRText
      Left = 0
      Top = 40
      Width = 40
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'No.')
    end
    object HeadName: TKivQRText
      Left = 50
      Top = 40
      Width = 220
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Name / notes')
    end
    object HeadCity: TKivQRText
      Left = 280
      Top = 40
      Width = 150
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'City')
    end
    object HeadSince: TKivQRText
      Left = 440
      Top = 40
      Width = 120
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customer since')
    end
    object HeadAmount: TKivQRText
      Left = 570
      Top = 40
      Width = 148
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
      Lines.Strings = (
        'Balance')
    end
    object Logo: TKivQRImage
      Left = 518
      Top = 0
      Width = 200
      Height = 36
      Alignment = taRightJustify
      StretchToFitHor = True
      StretchToFitVert = True
      Picture.Data = {
        0954506E67496D61676589504E470D0A1A0A0000000D49484452000001900000
        00480806000000D8A5A33A000002174944415478DAEDDCB171C33010445115E1
        D8B1AB7339EED4315D820952006E8F2F78B946CBE19F2125BC8EE37801C0285F
        02000202C00302F2F1F57D8C3016C04303321A0C4101787040DE1D0D3101681E
        9055E11012802601D9150E2101080E4895788808404840AA854348000202523D
        1E220250302029F11011804201498B8788001408486A3C4404606340D2E32122
        001B02D2251E2202B03020956EFCBF3F9FFF12110001111080D480547BF4F4CE
        808808C0A480547C77F1EE8088088080080840858054FDF5D48C808808808008
        08C0CE8054FEFFC6AC8088088080080880800808404C40AA1F41323320220220
        200202D039205762202000022220005D0292F0386A76404623D2ED987B80B304
        4440000444400004444000044440000444400404404004044040040440400404
        404004044040EAC440400004444000BA04E4CE0DB14B401C9006B0F8345E0101
        1010010140400404605140AE46A44340AE7C81673E0F40470222200002222000
        9B03722522E901B9FA0CD0450408888078290670F725FA95882407C485002020
        02025021202311490D888B00605240CE462431202E0000011110808A01E9786C
        B9F1011605A453440C0FB038201D226274804D01498E88C1013607243122C606
        281290A488181AA058401222626480A201A91A12E3028404A452440C0B101690
        DD2131284078405687C49000CD02323326C603784840EE06C558000202808000
        20200030E00FA8CCC8A26C1D7B3C0000000049454E44AE426082}
    end
    object HeadLine: TQRShape
      Left = 0
      Top = 60
      Width = 718
      Height = 4
      Shape = qrsHorLine
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 104
    Width = 718
    Height = 46
    BandType = rbDetail
    object Id: TKivQRDBText
      Left = 0
      Top = 2
      Width = 40
      Height = 17
      DataSet = Customers
      DataField = 'id'
    end
    object CustName: TKivQRDBText
      Left = 50
      Top = 2
      Width = 220
      Height = 17
      DataSet = Customers
      DataField = 'name'
    end
    object City: TKivQRDBText
      Left = 280
      Top = 2
      Width = 150
      Height = 17
      DataSet = Customers
      DataField = 'city'
    end
    object Since: TKivQRDBText
      Left = 440
      Top = 2
      Width = 120
      Height = 17
      Mask = 'dd mmm yyyy'
      DataSet = Customers
      DataField = 'since'
    end
    object Amount: TKivQRDBText
      Left = 570
      Top = 2
      Width = 148
      Height = 17
      Alignment = taRightJustify
      Mask = '#,##0.00;(#,##0.00)'
      DataSet = Customers
      DataField = 'amount'
    end
    object Photo: TKivQRDBImage
      Left = 0
      Top = 21
      Width = 40
      Height = 20
      Alignment = taCenter
      StretchToFitHor = True
      StretchToFitVert = True
      DataSet = Customers
      DataField = 'photo'
    end
    object Notes: TKivQRDBText
      Left = 50
      Top = 21
      Width = 510
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clGray
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsItalic]
      ParentFont = False
      AutoStretch = True
      DataSet = Customers
      DataField = 'notes'
    end
    object Separator: TKivQRText
      Left = 0
      Top = 42
      Width = 718
      Height = 2
      Frame.Color = clSilver
      Frame.DrawTop = True
      AutoSize = False
      AnchorTop.ToControl = Notes
      AnchorTop.Edge = edBottom
      Transparent = True
      DesignAutoMinHeight = False
      DesignAutoWidth = False
    end
  end
  object Summary: TQRBand
    Left = 38
    Top = 150
    Width = 718
    Height = 30
    BandType = rbSummary
    Frame.DrawTop = True
    object CountLabel: TKivQRText
      Left = 0
      Top = 8
      Width = 150
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customers listed:')
    end
    object Count: TQRSysData
      Left = 160
      Top = 8
      Width = 80
      Height = 17
      Data = qrsDetailCount
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 180
    Width = 718
    Height = 28
    BandType = rbPageFooter
    Frame.DrawTop = True
    object PageNo: TQRSysData
      Left = 618
      Top = 6
      Width = 100
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Data = qrsPageNumber
      Text = 'Page '
    end
    object Printed: TQRSysData
      Left = 0
      Top = 6
      Width = 200
      Height = 17
      Data = qrsDate
      Text = 'Printed '
    end
  end
end
